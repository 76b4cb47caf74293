#pragma once

namespace orvex::platform {

// One copy of the agent for each user's desktop session. Other users, and other sessions of the same
// user, run copies of their own.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // Claims this session's copy for the rest of the process's life. False when another running copy
    // holds it. Throws std::runtime_error when the claim cannot be made at all.
    virtual bool claim() = 0;
};

} // namespace orvex::platform
