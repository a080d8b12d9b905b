#pragma once
// A call into a display or sound server (connecting, opening the device) waits on the
// server's answer, and a server that accepts the connection and never answers would hold
// it for ever, deaf to Escape and to the stop signals. So the call runs on a thread of
// its own while the demo waits for it, up to a limit, watching for a stop signal.
#include <functional>

enum class ServerAnswer {
  Answered,  // the call returned
  Stopped,   // a stop signal came first (stopSignalNumber() says which)
  Quit,      // quitAsked() said yes first (Escape, the window closed)
  Silent,    // the limit passed (the caller says which server does not answer)
};

// Runs call() on its own thread and waits for it, asking quitAsked (if given) on the way. The call
// must own what it touches (capture by value, results in shared storage): it may outlive the
// caller. After Stopped or Silent the call is left running, holding whatever it had taken of SDL:
// from then on the demo makes no call into that part of SDL and does not shut SDL down
// (abandonedServerCall()).
ServerAnswer callServer(const std::function<void()>& call,
                        const std::function<bool()>& quitAsked = nullptr);

bool abandonedServerCall();

// How long a server may take to answer a connection.
constexpr int ServerAnswerSeconds = 10;
