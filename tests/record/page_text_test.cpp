// A frame's text as each vector format takes it: the font a page names for a bitmap font's or a
// text module's family, and the string escaped for the format (and, for PDF and EPS, brought to
// the Latin-1 their standard fonts hold).
#include "page_text.h"

#include <gl2ps.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct FontCase {
    const char* family;
    const char* pdfAndEps;
};

TEST(PageText, PdfAndEpsNameTheNearestStandardFontSvgTheFamily)
{
    const FontCase cases[] = {
        {"Helvetica", "Helvetica"},
        {"Times-Roman", "Times-Roman"},
        {"Courier", "Courier"},
        {"DejaVu Sans Mono", "Courier"},
        {"DejaVu Serif", "Times-Roman"},
        {"DejaVu Sans", "Helvetica"},
        {"Liberation Sans Serif", "Helvetica"},
        {"Noto Color Emoji", "Helvetica"},
    };
    for (const FontCase& c : cases) {
        EXPECT_EQ(pageFont(c.family, GL2PS_PDF), c.pdfAndEps) << c.family;
        EXPECT_EQ(pageFont(c.family, GL2PS_EPS), c.pdfAndEps) << c.family;
        EXPECT_EQ(pageFont(c.family, GL2PS_SVG), c.family);
    }
}

struct StringCase {
    std::string utf8, svg, postScript;
};

TEST(PageText, StringsAreEscapedForTheirFormat)
{
    const StringCase cases[] = {
        {"cube", "cube", "cube"},
        {"a<b & (c) > d\\", "a&lt;b &amp; (c) &gt; d\\", "a<b & \\(c\\) > d\\\\"},
        // é and ÿ are Latin-1; € and a four-byte emoji are not, nor a sequence cut short.
        {"caf\xC3\xA9 \xC3\xBF", "caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF"},
        {"\xE2\x82\xAC 1 \xF0\x9F\x98\x80!", "\xE2\x82\xAC 1 \xF0\x9F\x98\x80!", "? 1 ?!"},
        {"x\xC3", "x\xC3", "x?"},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(pageString(c.utf8, GL2PS_SVG), c.svg);
        EXPECT_EQ(pageString(c.utf8, GL2PS_PDF), c.postScript);
        EXPECT_EQ(pageString(c.utf8, GL2PS_EPS), c.postScript);
    }
}

}  // namespace
