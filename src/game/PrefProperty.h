/*
 * Wraps a preference key in an object that behaves like a plain value: conversion reads the store
 * and assignment writes to it. No value is cached, so two objects with the same key see each
 * other's writes, and each read costs a lookup.
 */
#pragma once
// A persisted setting that reads and writes one preference key at once, with its default.
// Flags are stored as the integers 1 and 0 and read as true when not 0.
#include <string>

#include "engine/Preferences.h"

namespace hearts {

class PrefInt {
 public:
  // Only the pointer is kept, so the key must outlive the object, as a string literal does.
  // Nothing is read here, so static instances do not touch the preferences while being
  // constructed.
  PrefInt(const char* key, int def) : key_(key), def_(def) {}
  int get() const { return engine::Preferences::instance().getInt(key_, def_); }
  void set(int v) const { engine::Preferences::instance().setInt(key_, v); }
  operator int() const { return get(); }
  // Const because only the stored preference changes, which lets constants be assigned to.
  const PrefInt& operator=(int v) const {
    set(v);
    return *this;
  }
  const char* key() const { return key_; }
  int defaultValue() const { return def_; }

 private:
  const char* key_;
  int def_;
};

class PrefFlag {
 public:
  PrefFlag(const char* key, bool def) : key_(key), def_(def) {}
  bool get() const { return engine::Preferences::instance().getInt(key_, def_ ? 1 : 0) != 0; }
  void set(bool v) const { engine::Preferences::instance().setInt(key_, v ? 1 : 0); }
  operator bool() const { return get(); }
  const PrefFlag& operator=(bool v) const {
    set(v);
    return *this;
  }
  const char* key() const { return key_; }

 private:
  const char* key_;
  bool def_;
};

class PrefText {
 public:
  // The default is also held as a bare pointer and must live as long as the key.
  PrefText(const char* key, const char* def = "") : key_(key), def_(def) {}
  std::string get() const { return engine::Preferences::instance().getString(key_, def_); }
  void set(const std::string& v) const { engine::Preferences::instance().setString(key_, v); }
  operator std::string() const { return get(); }
  const PrefText& operator=(const std::string& v) const {
    set(v);
    return *this;
  }
  const char* key() const { return key_; }

 private:
  const char* key_;
  const char* def_;
};

}  // namespace hearts
