// The error of the per-tenant key store, with its display texts. A plain value.
#pragma once

#include <string>

namespace keystore {

struct KeystoreError {
  enum class Kind { Io, InvalidKeyFormat };

  Kind kind;
  std::string message;  // for Io: the system's message

  // "IO error: <message>" or "Invalid key format".
  std::string text() const;
};

}  // namespace keystore
