// Up to 1000 tenants for the tenant choice of a form (a new user, an invitation); null until
// they arrive, read again whenever `reloadKey` changes.

import { useEffect, useState } from "react";
import { devListTenants } from "../../api/commands";
import type { DevTenantInfo } from "../../api/types";
import { logFailure } from "./devFormat";

export const FORM_TENANTS = 1000;

export function useFormTenants(reloadKey: unknown = null) {
  const [tenants, setTenants] = useState<DevTenantInfo[] | null>(null);
  useEffect(() => {
    let current = true;
    devListTenants(FORM_TENANTS, 0).then((answer) => {
      if (current) setTenants(answer?.tenants ?? []);
    }, logFailure("load tenants"));
    return () => {
      current = false;
    };
  }, [reloadKey]);
  return tenants;
}

