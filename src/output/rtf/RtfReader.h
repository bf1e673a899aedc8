// RTF bytes read into a rich text (QTextDocument), keeping what letters use: fonts and sizes,
// bold, italic, underline, strike-through, colours, paragraph alignment, indents and spacing,
// bullets and numbered lists, tabs and tab stops, line breaks, tables, the characters of the
// document's code pages (\'xx) and \uN with its fallback. Pictures, objects, headers, footers
// and unknown destinations are skipped without losing the text around them.
//
// Whatever the bytes hold, reading ends: no recursion (nesting only counts), \binN skips at most
// what is there, a truncated file gives what was read. Bytes that are not RTF are plain text
// (UTF-8 when they are, else code page 1250).
#pragma once

#include <QByteArray>

#include <memory>

class QTextDocument;

namespace orv::output {

// Whether the bytes start as an RTF document does ("{\rtf", blanks allowed before it).
bool looksLikeRtf(const QByteArray& bytes);

// Reads the bytes into `doc`, replacing what it held.
void readRtf(const QByteArray& bytes, QTextDocument& doc);
std::unique_ptr<QTextDocument> readRtf(const QByteArray& bytes);

}  // namespace orv::output
