/*
 * Points the program's settings at the local test servers, and pumps Qt events and the idle step
 * by turns until a condition holds.
 */
#include "app/e2e/RunApp.h"

#include <QElapsedTimer>
#include <QTest>
#include <cstdint>

#include "app/NewsReaderApp.h"
#include "foundation/ParamTable.h"
#include "support/TestServers.h"

void UseTestServers(const TestServers& servers) {
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  ParamTable::SetInt(kParamServersNNTPPort, static_cast<std::int16_t>(servers.NntpPort()));
  ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
  ParamTable::SetInt(kParamServersSMTPPort, static_cast<std::int16_t>(servers.SmtpPort()));
  ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 0);
  ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
  ParamTable::SetInt(kParamProfileDoAuthorization, 0);
}

bool RunAppUntil(NewsReaderApp& app, const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  // done() is asked before the clock, so a condition that already holds succeeds even with ms at
  // 0. The limit is looked at only between rounds, so a long idle step can overrun it.
  while (!done()) {
    if (waited.elapsed() > ms) return false;
    app.IdleAction();
    QTest::qWait(5);
  }
  return true;
}
