// A frame's text as each vector format takes it: the font a page names for a bitmap font's or a
// text module's family, and the string escaped for the format and, for PDF and EPS, in the
// encoding of their standard fonts.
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
    std::string utf8, svg, pdf, eps;
};

TEST(PageText, StringsAreEscapedAndEncodedForTheirFormat)
{
    const std::string pdfEAcute = "\x8E", pdfYDiaeresis = "\xD8";  // Mac Roman
    const StringCase cases[] = {
        {"cube", "cube", "cube", "cube"},
        {"a<b & (c) > d\\", "a&lt;b &amp; (c) &gt; d\\", "a<b & \\(c\\) > d\\\\",
         "a<b & \\(c\\) > d\\\\"},
        // Accented letters are in PDF's fonts, not EPS's; the euro and an emoji in neither, nor a
        // sequence cut short or a stray continuation byte.
        {"caf\xC3\xA9 \xC3\xBF", "caf\xC3\xA9 \xC3\xBF", "caf" + pdfEAcute + " " + pdfYDiaeresis,
         "caf? ?"},
        {"\xE2\x82\xAC 1 \xF0\x9F\x98\x80!", "\xE2\x82\xAC 1 \xF0\x9F\x98\x80!", "? 1 ?!",
         "? 1 ?!"},
        {"x\xC3", "x\xC3", "x?", "x?"},
        {"\x80y", "\x80y", "?y", "?y"},
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(pageString(c.utf8, GL2PS_SVG), c.svg);
        EXPECT_EQ(pageString(c.utf8, GL2PS_PDF), c.pdf);
        EXPECT_EQ(pageString(c.utf8, GL2PS_EPS), c.eps);
    }
}

}  // namespace
