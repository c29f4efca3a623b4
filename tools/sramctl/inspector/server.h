// sramctl serve: the inspector's HTTP server, from Debian's cpp-httplib,
// on 127.0.0.1 only. Every request passes the request guard; the page's
// files come from the executable, the /api/ documents from the session.
// Every answer carries a Content-Security-Policy that allows the page's own
// files only, nosniff and no-store, and no CORS header; an error is a JSON
// document. Live streams are capped so that they leave workers for the
// other requests.
#pragma once

#include "command_line.h"
#include "session.h"

namespace sramctl::inspector {

// Serves until SIGINT or SIGTERM, then releases the device: the exit status.
// The first line of standard output is the page's address with the token
// in its fragment (with --json a document with url, port and token).
int serve(const context &ctx, const serve_options &options);

} // namespace sramctl::inspector
