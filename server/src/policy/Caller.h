#pragma once
// Who is asking: the signed-in user's ObjectID and role. Statements and record services
// run on the caller's behalf; what each role may do is RolePolicy's business.

namespace tarnwickd::policy {

enum class Role {
    General,        // t_user.IsAdmin 0: job rows, own patterns, own password
    Administrator,  // t_user.IsAdmin 1, and the database account of QUILLON cooperation
};

struct Caller {
    long long userObjectId = 0;
    Role role = Role::General;  // the least a caller may do unless it is known to be more

    bool isGeneral() const noexcept { return role == Role::General; }
};

}  // namespace tarnwickd::policy
