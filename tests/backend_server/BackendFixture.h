#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "ApiCaller.h"
#include "InProcessBackend.h"
#include "PostgresServer.h"
#include "TempDir.h"

namespace backendtest {

// One service over a fresh store of the kind the test is instantiated with.
class BackendFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    if (GetParam() == StoreKind::Postgres) {
      PostgresServer* pg = PostgresServer::shared();
      if (!pg) GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresServer::skipReason();
      location = {StoreKind::Postgres, pg->createDatabase()};
    } else {
      location = {StoreKind::Sqlite, dir.file("data")};
    }
  }
  void start(backend::TitleConfig config = InProcessBackend::testConfig(), const std::string& adminKey = "") {
    api.reset();
    service.reset();
    service = std::make_unique<InProcessBackend>(location, std::move(config), adminKey);
    api = std::make_unique<ApiCaller>(service->port());
  }

  TempDir dir;
  StoreLocation location;
  std::unique_ptr<InProcessBackend> service;
  std::unique_ptr<ApiCaller> api;
};

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) { return nameOf(info.param); }

}  // namespace backendtest
