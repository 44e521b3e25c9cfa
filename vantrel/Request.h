#pragma once
#include "vantrel/vantrel_export.h"
#include <memory>
#include <string>

#include "vantrel/Credential.h"

namespace vantrel {

// Method codes of Execute: positions in "GET|POST|PUT|DELETE".
enum EnumMethodCode { METHOD_GET = 0, METHOD_POST = 1, METHOD_PUT = 2, METHOD_DELETE = 3 };

// One exchange with the calendar service. With a credential, the request signs in first when
// needed and carries the token and the session cookie; without one (public calendars) it carries
// neither.
class VANTREL_EXPORT Request {
public:
    // At most this many 302 replies are answered by sending the request again.
    static constexpr int kMaxRepeats = 5;

    void SetCredential(std::shared_ptr<vantrel::Credential> v) { FCredential = std::move(v); }
    const std::shared_ptr<vantrel::Credential>& Credential() const { return FCredential; }

    // The reply body of a 200 or 201. Any other status throws LibraryError 777 with the body as
    // description; transport failures throw with the HTTP layer's number. A time-out is tried
    // once more only when repeating cannot do anything twice: for GET, or when the request never
    // reached the service.
    std::string Execute(int vMethod, const std::string& vURL, const std::string& vPost = {});

private:
    std::shared_ptr<vantrel::Credential> FCredential;
};

}  // namespace vantrel
