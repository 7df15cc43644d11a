// The "team" tab (admins): the current organization's members and open invitations, a new
// invitation by address and role, and cancelling one. The native side decides every right,
// so a refusal is shown with its text, never assumed.

import { Mail, Shield, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState, type FormEvent } from "react";
import { errorText } from "../../../api/bridge";
import { cancelInvitation, getPendingInvitations, getTeamMembers, sendInvitation } from "../../../api/commands";
import type { Invitation, MemberRole, User } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { initials } from "../../../layout/AccountMenu";
import { countOf, formatDate } from "../../../lib/format";
import { SettingsCard, TabHeading } from "../SettingsCard";

function RoleBadge({ role, shield = false }: { role: string; shield?: boolean }) {
  if (role === "admin")
    return (
      <span className="badge gap-1 bg-primary text-primary-foreground">
        {shield && <Shield className="h-3 w-3" aria-hidden />}
        admin
      </span>
    );
  if (role === "member") return <span className="badge bg-secondary text-secondary-foreground">member</span>;
  return <span className="badge border border-border text-foreground">{role}</span>;
}

function Avatar({ member }: { member: User }) {
  if (member.avatar_url)
    return <img src={member.avatar_url} alt={`${member.first_name} ${member.last_name}`} className="h-10 w-10 rounded-full object-cover" />;
  return (
    <span className="flex h-10 w-10 items-center justify-center rounded-full bg-blue-600 text-sm font-semibold text-white">
      {initials(member)}
    </span>
  );
}

export function TeamTab() {
  const [members, setMembers] = useState<User[]>([]);
  const [invitations, setInvitations] = useState<Invitation[]>([]);
  const [loading, setLoading] = useState(true);
  const [email, setEmail] = useState("");
  const [role, setRole] = useState<MemberRole>("member");
  const [sending, setSending] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    setError(null);
    try {
      const [team, open] = await Promise.all([getTeamMembers(), getPendingInvitations()]);
      setMembers(team);
      setInvitations(open);
    } catch (reason) {
      setError(`Failed to load team data: ${errorText(reason)}`);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const send = async (event?: FormEvent) => {
    event?.preventDefault();
    const address = email.trim();
    if (address === "" || sending) return;
    setSending(true);
    setError(null);
    setSuccess(null);
    try {
      const invitation = await sendInvitation(address, role);
      setSuccess(
        invitation.email_sent === false
          ? `Invitation created for ${address}. No e-mail was sent; the invitation waits for them when they sign in.`
          : `Invitation sent to ${address}`,
      );
      setEmail("");
      await load();
    } catch (reason) {
      setError(`Failed to send invitation: ${errorText(reason)}`);
    } finally {
      setSending(false);
    }
  };

  const cancel = async (invitationId: string) => {
    try {
      await cancelInvitation(invitationId);
    } catch (reason) {
      setError(`Failed to cancel invitation: ${errorText(reason)}`);
      return;
    }
    await load();
  };

  if (loading)
    return (
      <div className="flex justify-center py-16" aria-busy="true">
        <Spinner className="h-8 w-8 text-muted-foreground" />
      </div>
    );

  return (
    <div className="space-y-6">
      <TabHeading title="Team" subtitle="Manage your organization's team members and invitations" />
      {error && (
        <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-800 dark:border-red-900 dark:bg-red-950/40 dark:text-red-300">
          {error}
        </div>
      )}
      {success && (
        <div role="status" className="rounded-lg border border-green-200 bg-green-50 px-4 py-3 text-sm text-green-800 dark:border-green-900 dark:bg-green-950/40 dark:text-green-300">
          {success}
        </div>
      )}

      <SettingsCard title="Invite Team Member" subtitle="Send an invitation to add a new member to your organization">
        <form onSubmit={(event) => void send(event)} className="flex flex-col gap-3 sm:flex-row">
          <input
            type="email"
            aria-label="Email address"
            className="input flex-1"
            placeholder="Email address"
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
          <select aria-label="Role" className="input sm:w-36" value={role} onChange={(event) => setRole(event.target.value as MemberRole)}>
            <option value="admin">Admin</option>
            <option value="member">Member</option>
            <option value="viewer">Viewer</option>
          </select>
          <Button type="submit" disabled={sending || email.trim() === ""} aria-label="Send Invite">
            {sending ? (
              <Spinner className="h-4 w-4" />
            ) : (
              <>
                <Mail className="h-4 w-4" aria-hidden /> Send Invite
              </>
            )}
          </Button>
        </form>
        <p className="text-xs text-muted-foreground">
          <strong>Admin:</strong> Full access to manage team and settings • <strong>Member:</strong> Can claim and export leads •{" "}
          <strong>Viewer:</strong> Read-only access
        </p>
      </SettingsCard>

      {invitations.length > 0 && (
        <SettingsCard title="Pending Invitations" subtitle={`${countOf(invitations.length, "pending invitation")}`}>
          <ul className="divide-y divide-border">
            {invitations.map((invite) => (
              <li key={invite.id} aria-label={invite.email} className="flex items-center gap-3 py-3">
                <Mail className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm font-medium">{invite.email}</p>
                  <p className="text-xs text-muted-foreground">Expires {formatDate(invite.expires_at)}</p>
                </div>
                <RoleBadge role={invite.role} />
                <Button variant="ghost" className="px-2" aria-label="Cancel invitation" onClick={() => void cancel(invite.id)}>
                  <Trash2 className="h-4 w-4 text-destructive" aria-hidden />
                </Button>
              </li>
            ))}
          </ul>
        </SettingsCard>
      )}

      <SettingsCard title="Team Members" subtitle={`${countOf(members.length, "member")} in your organization`}>
        <ul className="divide-y divide-border">
          {members.map((member) => (
            <li key={member.id} aria-label={member.email} className="flex items-center gap-3 py-3">
              <Avatar member={member} />
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-medium">{`${member.first_name ?? ""} ${member.last_name ?? ""}`}</p>
                <p className="truncate text-xs text-muted-foreground">{member.email}</p>
              </div>
              <RoleBadge role={member.role} shield />
            </li>
          ))}
        </ul>
      </SettingsCard>
    </div>
  );
}
