// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the print spooler at one exact moment, for the tests that run the real program:
// preloaded (LD_PRELOAD) into it, this library stands between the program and libcups, and
// NP_CUPS_FAULT chooses what goes wrong:
//   kill-after-create-job   the program is killed (SIGKILL) as the spooler's answer to its
//                           Create-Job arrives: the job exists, and the program never heard
//                           its number
//   lose-document-answer    the spooler takes the whole document, and its answer is lost
//                           with the connection, as when the spooler goes away right then
#include <cups/cups.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

bool fault(const char *name)
{
    const char *chosen = std::getenv("NP_CUPS_FAULT");
    return chosen && std::strcmp(chosen, name) == 0;
}

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ipp_t *cupsDoRequest(http_t *http, ipp_t *request, const char *resource)
{
    static const auto next = real<ipp_t *(*)(http_t *, ipp_t *, const char *)>("cupsDoRequest");
    const ipp_op_t operation = ippGetOperation(request); // the request is gone after the call
    ipp_t *response = next(http, request, resource);
    if (operation == IPP_OP_CREATE_JOB && response && fault("kill-after-create-job"))
        std::raise(SIGKILL);
    return response;
}

ipp_status_t cupsFinishDocument(http_t *http, const char *name)
{
    static const auto next = real<ipp_status_t (*)(http_t *, const char *)>("cupsFinishDocument");
    const ipp_status_t status = next(http, name);
    if (!fault("lose-document-answer"))
        return status;
    httpShutdown(http);
    return IPP_STATUS_ERROR_INTERNAL;
}

} // extern "C"
