// The official PlayFab Node SDK, unmodified, drives every call the game uses against hearts-backend
// over HTTPS on loopback. A client nobody here wrote is the judge of the wire format.
//   node playfab_sdk_test.js <hearts-backend> <title-config.json> <repository root>
"use strict";
const assert = require("node:assert/strict");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const https = require("node:https");
const os = require("node:os");
const path = require("node:path");

const [backendBinary, configPath, root] = process.argv.slice(2);
const SKIP = 77;

let PlayFab, PlayFabClient;
try {
  PlayFab = require(path.join(root, "node_modules/playfab-sdk/Scripts/PlayFab/PlayFab.js"));
  PlayFabClient = require(path.join(root, "node_modules/playfab-sdk/Scripts/PlayFab/PlayFabClient.js"));
} catch (e) {
  console.log("SKIP: the playfab-sdk npm package is not installed (run scripts/setup): " + e.message);
  process.exit(SKIP);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "hearts-playfab-sdk-"));
const cert = path.join(dir, "cert.pem");
const key = path.join(dir, "key.pem");
execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
  "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert], { stdio: "ignore" });
// Trust this certificate for the SDK's requests, the way NODE_EXTRA_CA_CERTS would.
https.globalAgent.options.ca = fs.readFileSync(cert);

const config = JSON.parse(fs.readFileSync(configPath, "utf8"));
config.limits.loginsPerAddress = { burst: 0, perMinute: 0 };
// The refusal of a taken name is part of the wire format; the title turns unique names on for it.
config.uniqueDisplayNames = true;
fs.writeFileSync(path.join(dir, "title.json"), JSON.stringify(config));
const portFile = path.join(dir, "port");
const service = spawn(backendBinary, ["--port", "0", "--port-file", portFile, "--data-dir", path.join(dir, "data"),
  "--config", path.join(dir, "title.json"), "--cert", cert, "--key", key, "--quiet"], { stdio: "inherit" });

function finish(code) {
  service.kill("SIGTERM");
  fs.rmSync(dir, { recursive: true, force: true });
  process.exit(code);
}

async function waitForPort() {
  for (let i = 0; i < 600; i++) {
    if (fs.existsSync(portFile)) return Number(fs.readFileSync(portFile, "utf8"));
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("hearts-backend did not start");
}

// Each SDK call as a promise of its result's data; a failure rejects with the SDK's error object.
function call(name, request) {
  return new Promise((resolve, reject) => {
    PlayFabClient[name](request, (error, result) => (error ? reject(error) : resolve(result.data)));
  });
}
async function refused(name, request) {
  try {
    await call(name, request);
  } catch (error) {
    return error;
  }
  throw new Error(name + " should have failed");
}

const payload = {
  GetUserAccountInfo: true, GetUserInventory: false, GetUserVirtualCurrency: true, GetUserData: true,
  GetUserReadOnlyData: false, GetCharacterInventories: false, GetCharacterList: false, GetTitleData: true,
  GetPlayerStatistics: true, GetPlayerProfile: true,
  ProfileConstraints: { ShowDisplayName: true, ShowAvatarUrl: true },
};
const show = { ShowDisplayName: true, ShowAvatarUrl: true };

async function main() {
  const port = await waitForPort();
  PlayFab.settings.titleId = config.titleId;
  PlayFab.settings.productionUrl = "https://127.0.0.1:" + port;

  const forged = await refused("LoginWithFacebook", { AccessToken: "forged", CreateAccount: true });
  assert.equal(forged.errorCode, 1013);
  assert.equal(forged.error, "InvalidFacebookToken");

  // Sam signs in with Facebook, names himself and posts a score.
  const sam = await call("LoginWithFacebook", { AccessToken: "local-test-token-sam-0002", CreateAccount: true,
    LoginTitlePlayerAccountEntity: true, InfoRequestParameters: payload });
  assert.equal(sam.NewlyCreated, true);
  assert.equal(sam.InfoResultPayload.UserVirtualCurrency.CN, 1000);
  assert.equal(sam.InfoResultPayload.AccountInfo.FacebookInfo.FullName, "Sam Tester");
  assert.ok(sam.EntityToken.EntityToken);
  await call("UpdateUserTitleDisplayName", { DisplayName: "Sam Player" });
  await call("UpdatePlayerStatistics", { Statistics: [{ StatisticName: "HighScoreLeaderboard", Value: 9 }] });

  // Alex plays as a guest, then links Facebook; the SDK now carries Alex's ticket.
  const alex = await call("LoginWithCustomID", { CustomId: "sdk-device", CreateAccount: true, InfoRequestParameters: payload });
  assert.equal(alex.NewlyCreated, true);
  assert.equal(alex.InfoResultPayload.PlayerProfile, undefined);
  assert.deepEqual(alex.InfoResultPayload.UserData, {});
  assert.equal(alex.InfoResultPayload.TitleData.photongameversion, config.titleData.photongameversion);
  await call("LinkFacebookAccount", { AccessToken: "local-test-token-alex-0001" });
  const linked = await refused("LinkFacebookAccount", { AccessToken: "local-test-token-alex-0001" });
  assert.equal(linked.errorCode, 1011);
  assert.equal(linked.error, "AccountAlreadyLinked");
  assert.equal(linked.code, 400);

  const name = await call("UpdateUserTitleDisplayName", { DisplayName: "Alex Player" });
  assert.equal(name.DisplayName, "Alex Player");
  const taken = await refused("UpdateUserTitleDisplayName", { DisplayName: "sam player" });
  assert.equal(taken.errorCode, 1058);
  const tooShort = await refused("UpdateUserTitleDisplayName", { DisplayName: "Al" });
  assert.equal(tooShort.errorCode, 1000);
  assert.ok(tooShort.errorDetails.DisplayName.length > 0);
  await call("UpdateAvatarUrl", { ImageUrl: "1" });
  const write = await call("UpdateUserData", { Data: { facebookID: "100000000000001" }, Permission: "Public" });
  assert.equal(write.DataVersion, 1);
  await call("UpdateUserData", { Data: { playerXP: "25", gamesWon: "1" }, Permission: "Private" });
  const own = await call("GetUserData", { Keys: ["playerXP", "facebookID"] });
  assert.equal(own.Data.playerXP.Value, "25");
  assert.equal(own.Data.facebookID.Permission, "Public");
  const samData = await call("GetUserData", { PlayFabId: sam.PlayFabId, Keys: ["facebookID"] });
  assert.deepEqual(samData.Data, {});
  const account = await call("GetAccountInfo", {});
  assert.equal(account.AccountInfo.TitleInfo.AvatarUrl, "1");
  assert.equal(account.AccountInfo.FacebookInfo.FacebookId, "100000000000001");
  const samAccount = await call("GetAccountInfo", { PlayFabId: sam.PlayFabId });
  assert.equal(samAccount.AccountInfo.TitleInfo.DisplayName, "Sam Player");

  await call("UpdatePlayerStatistics", { Statistics: [{ StatisticName: "HighScoreLeaderboard", Value: 1 }] });
  await call("UpdatePlayerStatistics", { Statistics: [{ StatisticName: "WeeklyLeaderboard", Value: 1 }] });
  const top = await call("GetLeaderboard", { StatisticName: "HighScoreLeaderboard", StartPosition: 0,
    MaxResultsCount: 100, ProfileConstraints: show });
  assert.deepEqual(top.Leaderboard.map((r) => [r.Position, r.StatValue, r.Profile.DisplayName]),
    [[0, 9, "Sam Player"], [1, 1, "Alex Player"]]);
  assert.equal(top.Leaderboard[1].Profile.AvatarUrl, "1");
  const around = await call("GetLeaderboardAroundPlayer", { StatisticName: "HighScoreLeaderboard", MaxResultsCount: 1,
    ProfileConstraints: show });
  assert.equal(around.Leaderboard.length, 1);
  assert.equal(around.Leaderboard[0].PlayFabId, alex.PlayFabId);
  assert.equal(around.Leaderboard[0].Position, 1);
  const weekly = await call("GetLeaderboard", { StatisticName: "WeeklyLeaderboard", MaxResultsCount: 100, ProfileConstraints: show });
  assert.equal(weekly.Leaderboard.length, 1);

  const friends = await call("GetFriendsList", { IncludeFacebookFriends: true, ProfileConstraints: show });
  assert.equal(friends.Friends.length, 1);
  assert.equal(friends.Friends[0].FriendPlayFabId, sam.PlayFabId);
  assert.equal(friends.Friends[0].Profile.DisplayName, "Sam Player");

  const news = await call("GetTitleNews", { Count: 1 });
  assert.equal(news.News.length, 1);
  assert.ok(news.News[0].Title && news.News[0].Body && news.News[0].Timestamp);

  const added = await call("AddUserVirtualCurrency", { VirtualCurrency: "CN", Amount: 40 });
  assert.deepEqual([added.VirtualCurrency, added.BalanceChange, added.Balance], ["CN", 40, 1040]);
  const taken2 = await call("SubtractUserVirtualCurrency", { VirtualCurrency: "CN", Amount: 15 });
  assert.equal(taken2.Balance, 1025);
  const broke = await refused("SubtractUserVirtualCurrency", { VirtualCurrency: "CN", Amount: 5000 });
  assert.equal(broke.errorCode, 1059);

  // The next login carries all of it back.
  const back = await call("LoginWithCustomID", { CustomId: "sdk-device", CreateAccount: false, InfoRequestParameters: payload });
  assert.equal(back.NewlyCreated, false);
  assert.equal(back.InfoResultPayload.PlayerProfile.DisplayName, "Alex Player");
  assert.equal(back.InfoResultPayload.UserVirtualCurrency.CN, 1025);
  assert.equal(back.InfoResultPayload.UserData.playerXP.Value, "25");
  const stats = Object.fromEntries(back.InfoResultPayload.PlayerStatistics.map((s) => [s.StatisticName, s.Value]));
  assert.deepEqual(stats, { HighScoreLeaderboard: 1, WeeklyLeaderboard: 1 });

  const unknown = await refused("LoginWithCustomID", { CustomId: "never-seen", CreateAccount: false });
  assert.equal(unknown.errorCode, 1001);
  console.log("PlayFab Node SDK " + PlayFab.sdk_version + ": every call the game uses passed");
}

main().then(() => finish(0), (error) => {
  console.error("FAILED:", error && error.stack ? error.stack : JSON.stringify(error));
  finish(1);
});
