// The one record through which commands reach the stores and services. Built once by the
// setup hook, never modified afterwards; each field synchronises itself, so any number of
// commands may read it at once.
#pragma once

#include <memory>

#include "core/task_pool.hpp"

// Declared only: src/app/ builds the services and the features use them; naming them here
// needs none of their headers.
namespace db { class AppDatabase; }
namespace leads { class LeadsDatabase; }
namespace gender { class GenderDatabase; }
namespace keystore { class SimpleKeystore; }
namespace webhooks { class WebhookDispatcher; }
namespace auth { struct AuthState; }

namespace app {

struct AppState {
  std::shared_ptr<db::AppDatabase> app_db;
  std::shared_ptr<leads::LeadsDatabase> leads_db;
  std::shared_ptr<gender::GenderDatabase> gender_db;
  std::shared_ptr<keystore::SimpleKeystore> keystore;
  std::shared_ptr<webhooks::WebhookDispatcher> webhook_dispatcher;
  std::shared_ptr<auth::AuthState> auth_state;
  // Ran the start-up connections; no command uses it.
  std::unique_ptr<core::TaskPool> runtime;
};

}  // namespace app
