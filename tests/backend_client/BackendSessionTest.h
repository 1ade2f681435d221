/*
 * Each test gets a device folder, then a running service, then subscriptions that copy the
 * manager's answers into `setup` and `loginError`. A test signs in with signInFresh() or builds
 * its own client from config(), and settle() polls the shared request queue so that the callbacks
 * run. The manager, profile, preferences and request queue are shared by the whole process, so
 * TearDown resets them, and useDevice resets them to stand for another device. fault() must come
 * before the call it is meant to spoil.
 */
#pragma once
// The backend manager against a real hearts-backend on loopback, started with its test-only fault
// switch, on a fresh device folder: the helpers the manager's tests share.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "BackendProcess.h"
#include "TempDir.h"
#include "backend/AchievementsHandler.h"
#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"

namespace backendtest {

using hearts::BackendClient;
using hearts::BackendConfig;
using hearts::BackendResult;
using hearts::LoginType;
using hearts::PlayerPreference;
using hearts::PlayerProfile;
using hearts::PlayFabManager;
using nlohmann::json;

class BackendSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useDevice("device");
    service =
        std::make_unique<BackendProcess>(std::vector<std::string>{"--data-dir", dir.file("service"), "--test-faults"},
                                         dir.path(), dir.file("service.log"));
    setups = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([this](bool ok) { setup = ok; });
    // Empty after a success, but also after a failure that carries no error object, so an empty
    // text alone does not prove a login.
    logins = PlayFabManager::onLoginEvent().subscribe(
        [this](bool ok, LoginType, bool, const hearts::BackendError* e) { loginError = ok || !e ? "" : e->message; });
  }
  void TearDown() override {
    PlayFabManager::instance().reset();
    PlayerProfile::reset();
    engine::WebRequests::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    engine::Platform::reset();
  }
  // A fresh process on the device whose data folder is `name`: two names are two devices.
  void useDevice(const std::string& name) {
    engine::WebRequests::instance().reset();
    engine::Platform::reset();
    // The path must be set before Preferences opens, because the file's path is built from it. The
    // service is left running, so accounts made on one device can be seen from the next.
    engine::DataFolder::setPath(dir.file(name));
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
    PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    PlayerProfile::reset();
    PlayFabManager::instance().reset();
    hearts::AchievementsHandler::instance().reset();
  }
  BackendConfig config(double timeout = 15) const {
    BackendConfig c;
    c.baseUrl = "http://127.0.0.1:" + std::to_string(service->port());
    c.timeoutSeconds = timeout;
    return c;
  }
  // Makes the service answer the next `count` calls named `call` with `answer`.
  void fault(const std::string& call, int count, const std::string& answer, double seconds = 0) {
    engine::WebRequest r;
    r.url = config().baseUrl + "/Test/Fault";
    r.method = "POST";
    r.body = json{{"Call", call}, {"Count", count}, {"Answer", answer}, {"Seconds", seconds}}.dump();
    r.headers.emplace_back("Content-Type", "application/json");
    long status = 0;
    // The callback writes to a local, so the request has to be drained before this function
    // returns.
    engine::WebRequests::instance().send(r, [&](const engine::WebResponse& w) { status = w.status; });
    engine::WebRequests::instance().drain(10);
    ASSERT_EQ(status, 200);
  }
  // Polls at least once and goes on while requests are pending, including those a callback sends.
  // Running out of time is not reported, so callers check their own result.
  static void settle(double seconds = 20) {
    auto& web = engine::WebRequests::instance();
    double until = engine::Time::realNow() + seconds;
    do web.poll();
    while (web.pending() > 0 && engine::Time::realNow() < until);
  }
  // Does not clear `setup`: a second sign-in in one test must reset it first, or the old true
  // would pass the check.
  void signInFresh() {
    PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config()));
    PlayFabManager::instance().Login(LoginType::Guest);
    settle();
    ASSERT_EQ(setup, std::optional<bool>(true)) << loginError;
  }
  std::string storedValue(const std::string& key) {
    std::optional<BackendResult> got;
    PlayFabManager::instance().client().getUserData("", {key}, [&](const BackendResult& r) { got = r; });
    settle();
    if (!got || !got->ok || !got->data["Data"].contains(key)) return "";
    return got->data["Data"][key]["Value"];
  }

  // Declared first and so destroyed last: the service keeps its data and log in this folder.
  TempDir dir;
  std::unique_ptr<BackendProcess> service;
  std::optional<bool> setup;
  std::string loginError;
  engine::Event<bool>::Subscription setups;
  engine::Event<bool, LoginType, bool, const hearts::BackendError*>::Subscription logins;
};

}  // namespace backendtest
