// The "Export Rules" tab: the tenant's export rules with their counters, the ready-made
// templates, and moving, enabling, duplicating, editing and deleting rules. Adding and editing
// happen in the rule dialog.

import { Calculator, Columns3, FileCog, ListChecks, Plus, Zap } from "lucide-react";
import { useState } from "react";
import type { ExportRule, ExportRuleInput } from "../../../api/types";
import { Button } from "../../../components/Button";
import { Dialog } from "../../../components/Dialog";
import { StatCard } from "../../../components/usage/StatCard";
import { SettingsCard } from "../SettingsCard";
import { ExportRuleDialog } from "./ExportRuleDialog";
import { ExportRuleRow } from "./ExportRuleRow";
import { CIVIL_FEE_RULE, LVNV_RULE } from "./ruleTemplates";
import { duplicateOf, useRuleList } from "./useRuleList";

/** The counters: all rules, enabled ones and the distinct columns the enabled ones fill. */
export function ruleCounts(rules: readonly ExportRule[]) {
  const enabled = rules.filter((rule) => rule.enabled);
  return { total: rules.length, active: enabled.length, headers: new Set(enabled.map((rule) => rule.target_column)).size };
}

function DeleteRuleDialog({
  rule,
  deleting,
  onCancel,
  onConfirm,
}: {
  rule: ExportRule | null;
  deleting: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  return (
    <Dialog
      open={rule !== null}
      onClose={() => !deleting && onCancel()}
      title="Delete Export Rule"
      footer={
        <>
          <Button variant="outline" disabled={deleting} onClick={onCancel}>
            Cancel
          </Button>
          <Button variant="destructive" disabled={deleting} onClick={onConfirm}>
            {deleting ? "Deleting..." : "Delete Rule"}
          </Button>
        </>
      }
    >
      {rule && (
        <p className="text-sm text-muted-foreground">
          Are you sure you want to delete "{rule.name}"? Leads exported in future runs will no longer produce the custom column{" "}
          <span className="font-mono text-foreground">{rule.target_column}</span> from this rule.
        </p>
      )}
    </Dialog>
  );
}

export function ExportRulesTab() {
  const list = useRuleList();
  const { rules, loading, failure } = list;
  // undefined: closed; null: a new rule; else the rule edited.
  const [editing, setEditing] = useState<ExportRule | null | undefined>(undefined);
  const [pendingDelete, setPendingDelete] = useState<ExportRule | null>(null);
  const [deleting, setDeleting] = useState(false);
  const counts = ruleCounts(rules);

  const save = async (input: ExportRuleInput) => {
    await list.save(input, editing ?? null);
    setEditing(undefined);
    await list.read();
  };

  const confirmDelete = async () => {
    if (!pendingDelete) return;
    setDeleting(true);
    const done = await list.remove(pendingDelete);
    setDeleting(false);
    if (done) {
      setPendingDelete(null);
      await list.read();
    }
  };

  return (
    <div className="space-y-6">
      <section
        aria-label="Export Calculation & Transform Rules"
        className="flex flex-wrap items-start justify-between gap-4 rounded-xl border border-blue-200 bg-linear-to-r from-blue-50 to-indigo-50 p-6 dark:border-blue-900 dark:from-blue-950/40 dark:to-indigo-950/40"
      >
        <div className="min-w-0 max-w-2xl space-y-2">
          <h2 className="flex flex-wrap items-center gap-2 text-xl font-bold tracking-tight">
            <FileCog className="h-5 w-5 text-blue-600" aria-hidden />
            Export Calculation & Transform Rules
            <span className="badge bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300">
              <Zap className="mr-1 h-3 w-3" aria-hidden />
              Live Engine
            </span>
          </h2>
          <p className="text-sm text-muted-foreground">
            Configure custom headers, fee calculations, and conditional data transformations that execute automatically when exporting claimed
            leads to CSV, Cloud Storage, or Webhooks.
          </p>
        </div>
        <Button onClick={() => setEditing(null)}>
          <Plus className="h-4 w-4" aria-hidden /> Add Export Rule
        </Button>
      </section>

      <div className="grid gap-4 sm:grid-cols-3">
        <StatCard title="Total Rules" value={counts.total} icon={ListChecks} color="blue" />
        <StatCard title="Active on Export" value={counts.active} icon={Calculator} color="green" />
        <StatCard title="Custom Export Headers" value={counts.headers} icon={Columns3} color="purple" />
      </div>

      {failure && (
        <div role="alert" className="rounded-lg border border-destructive/40 bg-destructive/10 px-4 py-3 text-sm text-destructive">
          {failure}
        </div>
      )}

      <SettingsCard
        title="Configured Export Rules"
        subtitle="Rules are evaluated in top-to-bottom priority order. The first rule that matches a lead produces the value for that column."
        aside={
          <>
            <span className="text-xs text-muted-foreground">Templates:</span>
            <Button variant="outline" className="px-2.5 py-1 text-xs" onClick={() => void list.create(CIVIL_FEE_RULE)}>
              Civil 20% Fee
            </Button>
            <Button variant="outline" className="px-2.5 py-1 text-xs" onClick={() => void list.create(LVNV_RULE)}>
              LVNV Matcher
            </Button>
          </>
        }
      >
        {loading ? (
          <p className="py-8 text-center text-sm text-muted-foreground">Loading export rules...</p>
        ) : rules.length === 0 ? (
          <div className="flex flex-col items-center gap-3 py-10 text-center">
            <Calculator className="h-8 w-8 text-muted-foreground" aria-hidden />
            <p className="font-medium">No Export Rules Created Yet</p>
            <p className="max-w-lg text-sm text-muted-foreground">
              Export rules let you calculate values on each lead (e.g. Multiply Claim Amount by 20% with min $400 / max $1,800) or tag custom headers
              dynamically.
            </p>
            <div className="flex gap-2">
              <Button onClick={() => setEditing(null)}>Create First Rule</Button>
              <Button variant="outline" onClick={() => void list.create(CIVIL_FEE_RULE)}>
                Load Civil Claim Template
              </Button>
            </div>
          </div>
        ) : (
          <ul aria-label="Export rules" className="divide-y divide-border">
            {rules.map((rule, index) => (
              <ExportRuleRow
                key={rule.id}
                rule={rule}
                position={index + 1}
                last={index === rules.length - 1}
                actions={{
                  onMove: (by) => list.move(index, by),
                  onToggle: () => void list.toggle(rule),
                  onDuplicate: () => void list.create(duplicateOf(rule)),
                  onEdit: () => setEditing(rule),
                  onDelete: () => setPendingDelete(rule),
                }}
              />
            ))}
          </ul>
        )}
      </SettingsCard>

      <ExportRuleDialog open={editing !== undefined} rule={editing ?? null} onClose={() => setEditing(undefined)} onSave={save} />
      <DeleteRuleDialog rule={pendingDelete} deleting={deleting} onCancel={() => setPendingDelete(null)} onConfirm={() => void confirmDelete()} />
    </div>
  );
}
