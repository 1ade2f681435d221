#pragma once
// The localisation layer: the sheet of every text in six languages (assets/loc/strings.json),
// the current language, and the event keyed labels refresh on. The chosen language is kept in
// the preference defaultSelectedLangCode and read back by Init, so it survives a restart.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"

namespace hearts {

enum class GD_LangCode : int { en = 0, fr = 1, de = 2, es = 3, it = 4, pt = 5 };
inline constexpr int kLanguageCount = 6;

const char* toString(GD_LangCode code);
std::optional<GD_LangCode> langCodeFromString(std::string_view code);

// How much room a text gets where it is shown; the sheet says which one each key uses. A page is
// prose (rules, terms) with a window of its own.
enum class TextFit { Button, Title, Label, Message, Page };

class Localization {
 public:
  static constexpr const char* kSheetPath = "loc/strings.json";
  static constexpr const char* kLanguagePref = "defaultSelectedLangCode";

  // Reads the sheet on first use (later calls only re-read the stored language). False, with the
  // reason in lastError(), when the sheet is missing or malformed; texts are then their tokens.
  static bool Init();
  // Reads a sheet from JSON text; for tests and tools.
  static bool LoadSheet(const std::string& json, std::string& error);

  // The text of `token` in the current language; the English text when that language has none;
  // the token itself when the sheet does not hold it.
  static std::string GetLocalizedString(std::string_view token);
  static std::string GetLocalizedString(std::string_view token, GD_LangCode language);
  static TextFit FitOf(std::string_view token);
  static bool HasToken(std::string_view token) { return sheet_.find(token) != sheet_.end(); }

  // Switches every keyed label at once and remembers the choice across runs.
  static void SetLanguage(GD_LangCode code);
  static GD_LangCode CurrentLanguage() { return current_; }
  static engine::Event<>& OnLanguageChanged();

  static bool loaded() { return loaded_; }
  static const std::string& lastError() { return error_; }
  static size_t tokenCount() { return sheet_.size(); }
  // Forgets the sheet and goes back to English (tests).
  static void reset();

 private:
  struct Entry {
    TextFit fit = TextFit::Label;
    std::array<std::string, kLanguageCount> text;
  };
  static inline std::map<std::string, Entry, std::less<>> sheet_;
  static inline GD_LangCode current_ = GD_LangCode::en;
  static inline bool loaded_ = false;
  static inline std::string error_;
};

}  // namespace hearts
