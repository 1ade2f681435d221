#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ApiCaller.h"
#include "InProcessBackend.h"
#include "PostgresServer.h"
#include "RedisServer.h"
#include "TempDir.h"

namespace backendtest {

// One service over a fresh store of the kind the test is instantiated with.
class BackendFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() != StoreKind::Sqlite) {
      PostgresServer* pg = PostgresServer::shared();
      if (!pg) GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresServer::skipReason();
      location = {GetParam(), pg->createDatabase()};
      if (GetParam() == StoreKind::PostgresRedis) {
        RedisServer* redis = RedisServer::shared();
        if (!redis) GTEST_SKIP() << "Redis tests skipped: " << RedisServer::skipReason();
        redis->flushAll();  // a fresh database must not meet the rankings of the previous test
        redisAddress = redis->address();
      }
    } else {
      location = {StoreKind::Sqlite, dir.file("data")};
    }
  }
  void start(backend::TitleConfig config = InProcessBackend::testConfig(), const std::string& adminKey = "") {
    api.reset();
    service.reset();
    service = std::make_unique<InProcessBackend>(location, std::move(config), adminKey, redisAddress);
    api = std::make_unique<ApiCaller>(service->port());
  }

  TempDir dir;
  StoreLocation location;
  std::string redisAddress;  // PostgresRedis only
  std::unique_ptr<InProcessBackend> service;
  std::unique_ptr<ApiCaller> api;
};

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) { return nameOf(info.param); }

}  // namespace backendtest
