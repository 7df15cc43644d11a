/*
 * Defines the process-wide session store, constant-initialised and empty.
 */
#include "auth/current_session.hpp"

namespace auth {

constinit SessionStore CURRENT_SESSION;

}  // namespace auth
