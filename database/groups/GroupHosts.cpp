/*
 * Keeps one unowned pointer per host, null until installed; a later install replaces the earlier
 * one, and a getter may return null, so its caller tests before use.
 */
#include "database/groups/GroupHosts.h"

namespace {

HeaderTaskHost* g_headerTaskHost = nullptr;
PurgeHost* g_purgeHost = nullptr;
GroupPropsHost* g_groupPropsHost = nullptr;

}  // namespace

void InstallHeaderTaskHost(HeaderTaskHost* host) { g_headerTaskHost = host; }
void InstallPurgeHost(PurgeHost* host) { g_purgeHost = host; }
void InstallGroupPropsHost(GroupPropsHost* host) { g_groupPropsHost = host; }
HeaderTaskHost* GetHeaderTaskHost() { return g_headerTaskHost; }
PurgeHost* GetPurgeHost() { return g_purgeHost; }
GroupPropsHost* GetGroupPropsHost() { return g_groupPropsHost; }
