/*
 * Loads the sheet of texts, tracks the current language and answers look-ups by token. Init reads
 * the sheet through LoadSheet and then restores the stored language; look-ups work before that
 * too, but find no entry and return the token. SetLanguage changes the language, stores it and
 * then tells the listeners.
 */
#include "ui/Localization.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Preferences.h"
#include "engine/Renderer.h"

namespace hearts {

namespace {
// Indexed by the value of GD_LangCode, so the order must match the enum. English has to stay
// first, because look-ups fall back to text[0].
constexpr const char* kCodes[kLanguageCount] = {"en", "fr", "de", "es", "it", "pt"};
}

const char* toString(GD_LangCode code) {
  auto i = static_cast<int>(code);
  return i >= 0 && i < kLanguageCount ? kCodes[i] : "en";
}

std::optional<GD_LangCode> langCodeFromString(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == kCodes[i]) return static_cast<GD_LangCode>(i);
  return std::nullopt;
}

bool Localization::LoadSheet(const std::string& text, std::string& error) {
  // With exceptions switched off, a syntax error yields a discarded value, tested on the next
  // line.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the localisation sheet is not valid JSON";
    return false;
  }
  auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object()) {
    error = "the localisation sheet has no \"strings\" object";
    return false;
  }
  std::map<std::string, Entry, std::less<>> sheet;
  for (auto it = strings->begin(); it != strings->end(); ++it) {
    if (!it->is_object()) {
      error = "the entry " + it.key() + " of the localisation sheet is not an object";
      return false;
    }
    Entry e;
    std::string fit = it->value("fit", "label");
    e.fit = fit == "button"    ? TextFit::Button
            : fit == "title"   ? TextFit::Title
            : fit == "message" ? TextFit::Message
            : fit == "page"    ? TextFit::Page
                               : TextFit::Label;
    for (int i = 0; i < kLanguageCount; ++i) {
      auto t = it->find(kCodes[i]);
      if (t != it->end() && t->is_string()) e.text[static_cast<size_t>(i)] = t->get<std::string>();
    }
    sheet[it.key()] = std::move(e);
  }
  // The new sheet replaces the old one only after every entry was read, so a rejected sheet leaves
  // the texts in use unchanged.
  sheet_ = std::move(sheet);
  loaded_ = true;
  error.clear();
  return true;
}

// A failed read leaves loaded_ false, so the next call tries the file again. An absent or unknown
// stored code selects English.
bool Localization::Init() {
  if (!loaded_) {
    std::string path = engine::Renderer::assetPath(kSheetPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error_ = "cannot open the localisation sheet " + path;
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      if (!LoadSheet(ss.str(), error_)) error_ += " (" + path + ")";
    }
  }
  std::string stored = engine::Preferences::instance().getString(kLanguagePref, "en");
  current_ = langCodeFromString(stored).value_or(GD_LangCode::en);
  return loaded_;
}

std::string Localization::GetLocalizedString(std::string_view token) { return GetLocalizedString(token, current_); }

std::string Localization::GetLocalizedString(std::string_view token, GD_LangCode language) {
  auto it = sheet_.find(token);
  if (it == sheet_.end()) return std::string(token);
  const auto& text = it->second.text;
  const std::string& own = text[static_cast<size_t>(language)];
  // If the English text is empty as well, the result is an empty string, not the token.
  return own.empty() ? text[0] : own;
}

TextFit Localization::FitOf(std::string_view token) {
  auto it = sheet_.find(token);
  return it == sheet_.end() ? TextFit::Label : it->second.fit;
}

void Localization::SetLanguage(GD_LangCode code) {
  // Set before the event is raised, so listeners that fetch their text get the new language.
  current_ = code;
  engine::Preferences::instance().setString(kLanguagePref, toString(code));
  OnLanguageChanged().raise();
}

engine::Event<>& Localization::OnLanguageChanged() {
  static engine::Event<> e;
  return e;
}

void Localization::reset() {
  sheet_.clear();
  loaded_ = false;
  error_.clear();
  current_ = GD_LangCode::en;
}

}  // namespace hearts
