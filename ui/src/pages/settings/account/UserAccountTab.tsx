// The "user" tab: invitations to other organizations (accept or decline), the profile with
// its dialog, and two cards not built yet. Accepting changes no current organization.

import { Check, Lock, ShieldCheck, X } from "lucide-react";
import { useEffect, useState } from "react";
import { acceptOrgInvitation, declineOrgInvitation, updateUserProfile } from "../../../api/commands";
import type { InvitationWithDetails, User } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Spinner } from "../../../components/Spinner";
import { formatDate } from "../../../lib/format";
import { useAppStore } from "../../../store/appStore";
import { ComingSoon, SettingRow, SettingsCard, TabHeading } from "../SettingsCard";
import { fullName, initials } from "../../../layout/AccountMenu";
import { capitalized } from "../names";
import { EditableCard, TextField, useSaveDialog } from "./FormDialog";

function InvitationRow({ invite }: { invite: InvitationWithDetails }) {
  const removePendingInvite = useAppStore((state) => state.removePendingInvite);
  const [busy, setBusy] = useState(false);
  const answer = async (accept: boolean) => {
    setBusy(true);
    try {
      await (accept ? acceptOrgInvitation(invite.id) : declineOrgInvitation(invite.id));
      removePendingInvite(invite.id);
    } catch (error) {
      console.error(accept ? "Failed to accept invitation:" : "Failed to decline invitation:", error);
      setBusy(false);
    }
  };
  return (
    <li aria-label={invite.tenant_name} className="flex items-center justify-between gap-4 rounded-lg border border-border p-3">
      <div className="min-w-0">
        <p className="flex items-center gap-2 font-medium">
          {invite.tenant_name}
          <span className="badge bg-secondary text-secondary-foreground">{capitalized(invite.role)}</span>
        </p>
        <p className="text-sm text-muted-foreground">
          Invited by {invite.inviter_name ?? ""} · {formatDate(invite.created_at)}
        </p>
        <p className="text-xs text-muted-foreground">Expires {formatDate(invite.expires_at)}</p>
      </div>
      <div className="flex shrink-0 gap-2">
        <Button variant="outline" disabled={busy} onClick={() => void answer(false)}>
          {busy ? <Spinner className="h-4 w-4" /> : <X className="h-4 w-4" aria-hidden />} Decline
        </Button>
        <Button disabled={busy} onClick={() => void answer(true)}>
          {busy ? <Spinner className="h-4 w-4" /> : <Check className="h-4 w-4" aria-hidden />} Accept
        </Button>
      </div>
    </li>
  );
}

function ProfileCard({ user }: { user: User | null }) {
  const setUser = useAppStore((state) => state.setUser);
  const dialog = useSaveDialog();
  const [first, setFirst] = useState("");
  const [last, setLast] = useState("");
  useEffect(() => {
    setFirst(user?.first_name ?? "");
    setLast(user?.last_name ?? "");
  }, [user]);
  const save = () => dialog.save(async () => setUser(await updateUserProfile(first.trim(), last.trim())));

  return (
    <EditableCard
      title="Profile"
      subtitle="Your personal information"
      editLabel="Edit Profile"
      dialog={dialog}
      form={{
        title: "Edit Profile",
        description: "Update your personal information",
        saveLabel: "Save Changes",
        canSave: first.trim() !== "" && last.trim() !== "",
        onSave: () => void save(),
        fields: (
          <>
            <TextField id="profile-first-name" label="First Name" placeholder="Enter your first name" value={first} onChange={setFirst} />
            <TextField id="profile-last-name" label="Last Name" placeholder="Enter your last name" value={last} onChange={setLast} />
          </>
        ),
      }}
    >
      <div className="flex items-center gap-4">
        <span data-testid="profile-initials" className="flex h-14 w-14 items-center justify-center rounded-full bg-blue-600 text-lg font-semibold text-white">
          {initials(user)}
        </span>
        <div>
          <p data-testid="profile-name" className="font-semibold">{fullName(user)}</p>
          <p className="text-sm text-muted-foreground">{user?.email}</p>
          <span className="badge mt-1 bg-secondary text-secondary-foreground">{capitalized(user?.role ?? "admin")}</span>
        </div>
      </div>
    </EditableCard>
  );
}

export function UserAccountTab() {
  const user = useAppStore((state) => state.user);
  const invites = useAppStore((state) => state.pendingInvites);
  return (
    <div className="space-y-6">
      <TabHeading title="User Account" subtitle="Manage your personal account settings" />
      {invites.length > 0 && (
        <SettingsCard title="Pending Invitations" subtitle="You've been invited to join other organizations">
          <ul className="space-y-3">
            {invites.map((invite) => (
              <InvitationRow key={invite.id} invite={invite} />
            ))}
          </ul>
        </SettingsCard>
      )}
      <ProfileCard user={user} />
      <SettingsCard title="Security" subtitle="Manage your account security">
        <SettingRow label="Password" description="Last changed: Never">
          <Button variant="outline" disabled>
            <Lock className="h-4 w-4" aria-hidden /> Change Password
          </Button>
        </SettingRow>
        <SettingRow label={<span className="flex items-center gap-2"><ShieldCheck className="h-4 w-4" aria-hidden />Two-Factor Authentication</span>} description="Add an extra layer of security">
          <ComingSoon />
        </SettingRow>
      </SettingsCard>
      <SettingsCard title="Notifications" subtitle="How you receive updates">
        <p className="text-sm text-muted-foreground">Notification preferences coming soon</p>
      </SettingsCard>
    </div>
  );
}
