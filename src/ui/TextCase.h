#pragma once
// Upper-casing for titles in all six languages: ASCII and the Latin-1 letters (é → É, ß stays).
#include <string>

namespace hearts {

std::string toUpperText(const std::string& utf8);

}  // namespace hearts
