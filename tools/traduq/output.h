// Writing a translation the way its algorithm was written: the same encoding (code page 437, or
// UTF-8 with or without its byte order mark) and the same line ends (CR LF or LF).
#pragma once
#include <string>
#include <string_view>

#include "q/lexer.h"

namespace traduq {

struct FileForm {
    bool utf8 = false;   // UTF-8 (also for an algorithm of plain ASCII)
    bool bom = false;    // with its byte order mark
    bool crlf = true;    // CR LF line ends
};

// The form of an algorithm file from its bytes and what the front end found in them. A file of
// plain ASCII is taken as UTF-8, the encoding of Linux text; a file without any line end as CR LF.
FileForm formOf(std::string_view bytes, const q::SourceMap& map);

// Code page 437 text with LF line ends, in the given form.
std::string inForm(std::string_view text, const FileForm& form);

// "DIR/PROG.ALG" -> "DIR/PROG.C" (the extension replaced, or added): the extension in capitals,
// as the tree's other derived names.
std::string derivedName(const std::string& path, std::string_view extension);

}  // namespace traduq
