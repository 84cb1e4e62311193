// A frame's text as a page's format takes it: the font named and the string handed to gl2ps.
#pragma once

#include <string>

// The font a page of format (GL2PS_SVG, GL2PS_PDF, GL2PS_EPS) names for the font family given:
// SVG keeps the family; PDF and EPS take the nearest of their standard fonts, Courier for a name
// with "Mono" or "Courier" in it, Times-Roman for "Times" or "Serif" without "Sans", Helvetica
// otherwise.
std::string pageFont(const std::string& fontName, int format);

// The UTF-8 text as the format's text primitive must be handed it: UTF-8 with XML's special
// characters escaped for SVG; Latin-1 with PostScript's string escapes for PDF and EPS, whose
// standard fonts hold no other characters ('?' in their place).
std::string pageString(const std::string& utf8, int format);
