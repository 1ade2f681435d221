#pragma once
#include "SqlConnection.h"

namespace backend {

// Brings a database up to the current schema; each step runs once, in order, inside one transaction.
class SqlSchema {
 public:
  static int currentVersion();
  static void migrate(SqlConnection& connection);
};

}  // namespace backend
