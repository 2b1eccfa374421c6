#pragma once
// Starts the networked session a launch asked for (over UDP) and words its figures for the log.
#include <string>

#include "app/command_line.h"
#include "engine/net/net_session.h"

namespace app {

// The scene a networked run opens unless --scene names another.
inline constexpr const char* kNetworkedScene = "Scn_Multiplayer";

// Starts the current world's session as asked; false (with the reason logged) when the socket cannot be
// opened. A server's or host's log names the port it listens on.
bool startNetSession(const NetOptions& net);
// "net: sent N (B bytes), received ... " for the end of a run.
std::string netStatsLine(const engine::net::NetStats& stats);

}  // namespace app
