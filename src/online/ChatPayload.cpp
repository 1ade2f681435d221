#include "online/ChatPayload.h"

#include <optional>

#include "online/GameMessageCheck.h"

namespace online {

namespace {

constexpr std::string_view kHead = "{ name : ";
constexpr std::string_view kMiddle = ",message :\"";
constexpr std::string_view kTail = "\"}";
// Escaping at most doubles a line, and the whole payload must pass every receiver's check.
static_assert(kHead.size() + ChatLimits::NAME_BYTES + kMiddle.size() + 2 * ChatLimits::LINE_CHARS + kTail.size() <=
              GameMessageLimits::CHAT_BYTES);

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The code point at `at`, moving past it; nullopt (having moved one byte) for a broken sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& at) {
  const auto b = static_cast<unsigned char>(s[at++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0 || b >= 0xF5) return std::nullopt;
  char32_t cp = b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at + i >= s.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
  at += extra;
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Text fit to show: control characters as spaces, broken bytes as "?", trimmed, and at most
// `maxChars` characters and `maxBytes` bytes, cut between characters.
std::string showable(std::string_view s, std::size_t maxChars, std::size_t maxBytes) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < s.size() && chars < maxChars;) {
    std::optional<char32_t> cp = nextCodePoint(s, at);
    std::string one;
    appendUtf8(one, !cp ? U'?' : isControl(*cp) ? U' ' : *cp);
    if (out.size() + one.size() > maxBytes) break;
    out += one;
    ++chars;
  }
  return trimmed(out);
}

bool endsBareName(char c) {
  switch (c) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
    case '"':
    case '\\': return true;
    default: return false;
  }
}

// One flat object of keys and texts, read the lenient way: quotes group, a backslash escapes inside
// them, outside them white space is dropped and nested brackets are ignored.
class LenientObject {
 public:
  explicit LenientObject(std::string_view text) : s_(text) {}

  ChatMessage read() {
    ChatMessage out;
    std::size_t at = s_.find('{');
    if (at == std::string_view::npos) return out;
    ++at;
    std::string key, token;
    bool haveKey = false, haveName = false, haveMessage = false;
    auto store = [&] {
      // The first of each key counts; a repeated one cannot take a line over.
      if (haveKey && key == "name" && !haveName) {
        out.name = token;
        haveName = true;
      } else if (haveKey && key == "message" && !haveMessage) {
        out.message = token;
        haveMessage = true;
      }
      key.clear();
      token.clear();
      haveKey = false;
    };
    bool quoted = false;
    int depth = 1;
    for (; at < s_.size(); ++at) {
      const char c = s_[at];
      if (quoted) {
        if (c == '"')
          quoted = false;
        else if (c == '\\')
          escape(at, token);
        else
          token += c;
        continue;
      }
      if (c == '"') {
        quoted = true;
      } else if (c == ':' && !haveKey) {
        key = token;
        token.clear();
        haveKey = true;
      } else if (c == ',') {
        store();
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth == 0) break;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '[' || c == ']') {
        // Not part of any bare text.
      } else {
        token += c;
      }
    }
    store();  // a payload cut short still gives what it had
    return out;
  }

 private:
  // The escape after the backslash at `at`, moving to its last character.
  void escape(std::size_t& at, std::string& token) {
    if (at + 1 >= s_.size()) return;
    const char e = s_[++at];
    switch (e) {
      case 'n':
      case 't':
      case 'r':
      case 'b':
      case 'f': token += ' '; return;
      case 'u': {
        char32_t cp = 0;
        std::size_t i = 0;
        for (; i < 4 && at + 1 + i < s_.size(); ++i) {
          const char h = s_[at + 1 + i];
          const int v = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
          if (v < 0) break;
          cp = cp * 16 + static_cast<char32_t>(v);
        }
        if (i < 4) {
          token += 'u';  // not an escape after all: the letter stands
          return;
        }
        at += 4;
        // Halves of a pair do not stand alone; a whole character needs no escape to travel.
        appendUtf8(token, cp >= 0xD800 && cp < 0xE000 ? U'?' : cp);
        return;
      }
      default: token += e;  // \" \\ \/ and any other: the character itself
    }
  }

  std::string_view s_;
};

}  // namespace

std::string cleanChatLine(std::string_view typed) {
  std::string kept;
  for (char c : typed) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) continue;
    kept += b < 0x20 || b == 0x7F ? ' ' : c;
  }
  kept = trimmed(kept);
  if (kept.size() > ChatLimits::LINE_CHARS) kept = trimmed(kept.substr(0, ChatLimits::LINE_CHARS));
  return kept;
}

std::string cleanChatName(std::string_view name) {
  std::string kept;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t from = at;
    std::optional<char32_t> cp = nextCodePoint(name, at);
    if (!cp || isControl(*cp) || (*cp < 0x80 && endsBareName(static_cast<char>(*cp)))) continue;
    if (kept.size() + (at - from) > ChatLimits::NAME_BYTES) break;
    kept.append(name.substr(from, at - from));
  }
  return trimmed(kept);
}

std::string buildChatPayload(std::string_view name, std::string_view line) {
  std::string out(kHead);
  out += cleanChatName(name);
  out += kMiddle;
  for (char c : line) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += kTail;
  return out;
}

ChatMessage readChatPayload(std::string_view payload) {
  ChatMessage raw = LenientObject(payload).read();
  return {showable(raw.name, ChatLimits::NAME_BYTES, ChatLimits::NAME_BYTES),
          showable(raw.message, ChatLimits::LINE_CHARS, 4 * ChatLimits::LINE_CHARS)};
}

}  // namespace online
