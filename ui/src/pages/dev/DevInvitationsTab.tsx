// An invitation into any tenant, sent on that tenant's behalf. Unlike the other tabs it shows
// what came of the sending: the address and tenant invited, or the refusal's text.

import { useState } from "react";
import { Send } from "lucide-react";
import { errorText } from "../../api/bridge";
import { devSendInvitation } from "../../api/commands";
import { Button } from "../../components/Button";
import { Choice, EmailField, Field, ROLE_OPTIONS } from "./fields";
import { useFormTenants } from "./useFormTenants";

const ROLE_HINT: Record<string, string> = {
  admin: "Admins can manage team members, billing, and settings.",
  member: "Members can view and claim leads.",
};

const HOW_IT_WORKS = [
  "• The invitation will be created in the database with a 7-day expiration.",
  "• When the invited user logs in, they will see a notification banner.",
  "• They can accept or decline the invitation from their Settings → User Account.",
  "• No email is sent - the user must log in to see the pending invitation.",
];

type Outcome = { sent: string } | { refused: string } | null;

export function DevInvitationsTab() {
  const tenants = useFormTenants();
  const [tenantId, setTenantId] = useState("");
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("member");
  const [sending, setSending] = useState(false);
  const [outcome, setOutcome] = useState<Outcome>(null);
  const ready = !sending && tenantId !== "" && email.trim() !== "";

  const send = async () => {
    setSending(true);
    setOutcome(null);
    try {
      const answer = await devSendInvitation(tenantId, email.trim(), role);
      setOutcome({ sent: `Invitation sent to ${answer.invitation.email} for ${answer.tenant_name}` });
      setEmail("");
    } catch (reason) {
      console.error("Failed to send invitation:", reason);
      setOutcome({ refused: errorText(reason) });
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
      <section aria-label="Send Invitation" className="card space-y-4 p-6">
        <div>
          <h2 className="font-semibold">Send Invitation</h2>
          <p className="mt-1 text-sm text-muted-foreground">
            Send an invitation to join a tenant on behalf of that organization. The invitation will be created and the user will see
            it when they log in.
          </p>
        </div>
        <Field id="dev-invite-tenant" label="Select Tenant">
          <Choice
            id="dev-invite-tenant"
            value={tenantId}
            onChange={setTenantId}
            disabled={tenants === null}
            placeholder={tenants === null ? "Loading tenants..." : "Select a tenant"}
            options={(tenants ?? []).map((tenant) => [tenant.id, `${tenant.name} (${tenant.user_count} users)`] as const)}
          />
        </Field>
        <EmailField id="dev-invite-email" label="Email Address" value={email} onChange={setEmail} />
        <Field id="dev-invite-role" label="Role">
          <Choice id="dev-invite-role" value={role} onChange={setRole} options={ROLE_OPTIONS} />
          <p className="text-xs text-muted-foreground">{ROLE_HINT[role]}</p>
        </Field>
        {outcome && "sent" in outcome && (
          <p role="status" className="text-sm text-green-600 dark:text-green-400">
            {outcome.sent}
          </p>
        )}
        {outcome && "refused" in outcome && (
          <p role="alert" className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
            {outcome.refused}
          </p>
        )}
        <Button className="w-full" disabled={!ready} onClick={() => void send()}>
          <Send className="h-4 w-4" aria-hidden />
          {sending ? "Sending..." : "Send Invitation"}
        </Button>
      </section>
      <section aria-label="How It Works" className="card space-y-3 p-6">
        <h2 className="font-semibold">How It Works</h2>
        <ul className="space-y-2 text-sm text-muted-foreground">
          {HOW_IT_WORKS.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
      </section>
    </div>
  );
}
