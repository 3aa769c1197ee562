// The help compiler: turns the help source (UTF-8 text) into the editor's help file.
//
// Source format, line by line:
//   # ...                    a comment (at the start of a line)
//   .topic NUMBER NAME       starts a topic for the context NUMBER, known to references as NAME
//   plain text               a paragraph that is reflowed to the window's width; consecutive
//                            lines are joined by a blank; a blank line or any other line ends it
//   | text                   a line shown as written (examples, tables); "|" alone is an
//                            empty line of such a block
//   (empty line)             an empty line on screen
//   @{shown text|target}     a cross reference inside a line: "shown text" is highlighted and
//                            leads to the topic target (a NAME or a NUMBER); "@@" is an "@"
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace helpc {

struct Paragraph {
    std::string text;   // code page 437, carriage returns between lines
    bool wrap = false;
};

struct Reference {
    uint16_t target = 0;
    int offset = 0;   // 1-based, over all the topic's paragraphs
    int length = 0;
};

struct Topic {
    uint16_t context = 0;
    std::string name;
    int line = 0;   // of its ".topic" line
    std::vector<Paragraph> paragraphs;
    std::vector<Reference> refs;
};

struct Result {
    std::vector<Topic> topics;          // in context order
    std::vector<std::string> errors;    // "LINE: message"
    bool ok() const { return errors.empty(); }
};

Result compile(const std::string& utf8Source);
// The help file: signature, length, index position, the topic records, the index.
std::string writeHelpFile(const std::vector<Topic>& topics);

}  // namespace helpc
