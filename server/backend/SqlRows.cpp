/*
 * Reads a text cell as a 64-bit integer, with NULL counting as 0.
 */
#include "SqlConnection.h"

#include <charconv>

namespace backend {

int64_t SqlRows::integer(size_t row, size_t col) const {
  const auto& cell = cells.at(row).at(col);
  if (!cell) return 0;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
  // Empty text and numbers beyond 64 bits end here too.
  if (ec != std::errc()) throw SqlError(SqlError::Kind::Other, "not an integer column: " + *cell);
  return value;
}

}  // namespace backend
