// A frame's text as a page's format takes it: the font named and the string handed to gl2ps.
#pragma once

#include <string>

// The font a page of format (GL2PS_SVG, GL2PS_PDF, GL2PS_EPS) names for the font family given:
// SVG keeps the family; PDF and EPS take the nearest of their standard fonts, Courier for a name
// with "Mono" or "Courier" in it, Times-Roman for "Times" or "Serif" without "Sans", Helvetica
// otherwise.
std::string pageFont(const std::string& fontName, int format);

// The UTF-8 text as the format's text primitive must be handed it: UTF-8 with XML's special
// characters escaped for SVG; with PostScript's string escapes for PDF and EPS, in the encoding
// of their standard fonts as gl2ps sets them up, Mac Roman for PDF (the accented Latin letters,
// among others) and ASCII for EPS, '?' for a character they do not hold.
std::string pageString(const std::string& utf8, int format);
