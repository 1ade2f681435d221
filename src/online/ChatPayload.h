#pragma once
// The room chat's payload: one typed line and its sender's name as one text,
//   { name : NAME,message :"LINE"}
// read back with a lenient reader. Every device of every version reads what every other writes, so
// the writer keeps to what that reader understands: the name, written bare, loses the characters
// that would end it; the line, written quoted, has its quotes and backslashes escaped.
//
// Pure: no scene, no connection.
#include <cstddef>
#include <string>
#include <string_view>

namespace online {

struct ChatLimits {
  // A chat line is a remark, not a letter: two lines of the chat window.
  static constexpr std::size_t LINE_CHARS = 200;
  // Names are cut to this before they go out; the backend's own are shorter.
  static constexpr std::size_t NAME_BYTES = 64;
  // What the chat window keeps of a table's talk.
  static constexpr std::size_t TRANSCRIPT_LINES = 100;
};

struct ChatMessage {
  std::string name;
  std::string message;
};

// A typed line as it may be sent: trimmed, with every character outside 7-bit ASCII and every
// control character gone (a tab or line break becomes a space), cut to LINE_CHARS. Empty when
// nothing is left, and then nothing is sent.
std::string cleanChatLine(std::string_view typed);
// A name as the payload carries it: without the characters that end a bare name ({ } [ ] , : " \),
// control characters and broken UTF-8, trimmed and cut to NAME_BYTES on a character boundary.
std::string cleanChatName(std::string_view name);
// The payload of `line` (cleaned already) from `name` (cleaned here).
std::string buildChatPayload(std::string_view name, std::string_view line);
// The name and the line of a payload. Lenient: outside quotes white space is dropped, a missing key
// reads as empty text, and text that is no payload at all reads as an empty message. Whatever comes
// back is fit to show: no control characters, valid UTF-8, at most NAME_BYTES of name and
// LINE_CHARS characters of line.
ChatMessage readChatPayload(std::string_view payload);

}  // namespace online
