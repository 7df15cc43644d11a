// The one signed-in session of the process. Empty means signed out; it starts empty at
// every start and is never written anywhere. Every access goes through lock(), a fair
// lock: waiting threads get it in the order in which they asked. Not re-entrant; whoever
// holds it keeps it only for copying, replacing or short lookups, never across a request
// to the identity provider.
#pragma once

#include <mutex>
#include <optional>

#include "auth/records.hpp"
#include "core/fair_mutex.hpp"

namespace auth {

class SessionStore {
 public:
  // Access to the session while the lock is held; the lock ends with the guard.
  class Guard {
   public:
    std::optional<AuthSession>& operator*() const { return *session_; }
    std::optional<AuthSession>* operator->() const { return session_; }

   private:
    friend class SessionStore;
    Guard(core::FairMutex& mutex, std::optional<AuthSession>& session) : lock_(mutex), session_(&session) {}
    std::unique_lock<core::FairMutex> lock_;
    std::optional<AuthSession>* session_;
  };

  constexpr SessionStore() = default;
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  // Waits as long as needed; never fails.
  Guard lock() { return Guard(mutex_, session_); }

 private:
  core::FairMutex mutex_;
  std::optional<AuthSession> session_;
};

// The process-wide store, usable from the first instruction on.
extern constinit SessionStore CURRENT_SESSION;

}  // namespace auth
