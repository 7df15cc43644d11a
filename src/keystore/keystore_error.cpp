/*
 * Builds each error kind's display text; only Io includes the stored message.
 */
#include "keystore/keystore_error.hpp"

namespace keystore {

std::string KeystoreError::text() const {
  switch (kind) {
    case Kind::Io: return "IO error: " + message;
    case Kind::InvalidKeyFormat: return "Invalid key format";
  }
  return {};
}

}  // namespace keystore
