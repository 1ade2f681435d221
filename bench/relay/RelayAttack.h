#pragma once
// One of the attacks a hostile peer can make on the relay, run in a process of its own beside the
// load, with a probe that measures how long a newcomer takes to be welcomed meanwhile. The
// attacking clients are the ones the relay tests use.
#include <cstdint>
#include <cstdio>
#include <string>

enum class AttackKind { None, Amplify, ConnectFlood, Silent, Oversize };

bool parseAttack(const std::string& text, AttackKind& out);
const char* attackName(AttackKind kind);

// Attacks 127.0.0.1:`port` for `seconds` and writes its figures to `out` as one line.
void runAttack(AttackKind kind, uint16_t port, double seconds, std::FILE* out);
