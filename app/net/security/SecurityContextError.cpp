#include "net/security/SecurityContextError.h"

#include <openssl/err.h>

namespace plovaxen {

SecurityContextError SecurityContextError::fromOpenSsl(const std::string& step)
{
    std::string reasons;
    const char* data = nullptr;
    int flags = 0;
    while (const unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags)) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        if (!reasons.empty())
            reasons += "; ";
        reasons += text;
        if ((flags & ERR_TXT_STRING) && data && *data)
            reasons += std::string(" (") + data + ")";
    }
    if (reasons.empty())
        reasons = "OpenSSL gave no reason";
    return SecurityContextError(step + ": " + reasons);
}

}  // namespace plovaxen
