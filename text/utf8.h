// UTF-8 decoding into a buffer the caller keeps (not installed): drawText decodes every call's
// text, and a buffer kept from call to call costs no allocation.
#pragma once

#include <string>
#include <vector>

// Replaces points with the code points of text, as utf8CodePoints gives them.
void decodeUtf8(const std::string& text, std::vector<int>& points);
