/*
 * Asks the log for its count, fetches that many calls and keeps those of one kind in order.
 */
#include "service_log.h"

namespace uitest {

std::vector<QexStubCall> ServiceCalls(DWORD kind) {
    std::vector<QexStubCall> all(QexStub_Log(nullptr, 0));
    all.resize(QexStub_Log(all.data(), static_cast<UINT>(all.size())));
    std::vector<QexStubCall> picked;
    for (const QexStubCall& c : all) {
        if (c.kind == kind)
            picked.push_back(c);
    }
    return picked;
}

} // namespace uitest
