#pragma once
// The maker's support contact, named where the program asks the user to get in touch (missing shipped files).
// Constants only; any thread may read them.

namespace kvr::support_contact {

inline constexpr char SUPPORT_EMAIL[] = "support@kelvarinth.com";

}  // namespace kvr::support_contact
