// The one writer of the analysis tools' report files: the text stored with
// each LF as CR LF, on every build alike, so that a text's "\n\r" pairs
// become CR LF CR.
#pragma once
#include <string>
#include <string_view>

namespace vy {

// False, with nothing written, when the file cannot be created; the caller
// reports "Can't write " and the name, and `reason` when given says why.
bool writereport(const std::string& path, std::string_view text, std::string* reason = nullptr);

// The text as the file holds it.
std::string reportbytes(std::string_view text);

}  // namespace vy
