// Saving the working filter under a name, and the list of saved searches to apply or delete.
// Both discard what was typed when they close; a failure leaves them as they were and shows
// its text.

import { useState } from "react";
import { useQueryClient } from "@tanstack/react-query";
import { X } from "lucide-react";
import { errorText } from "../../api/bridge";
import { createSavedSearch, deleteSavedSearch } from "../../api/commands";
import type { LeadFilter, SavedSearch } from "../../api/types";
import { Button } from "../../components/Button";
import { Dialog } from "../../components/Dialog";

export const SAVED_SEARCHES_KEY = ["saved-searches"] as const;

function SaveSearchForm({ filter, onClose }: { filter: LeadFilter; onClose: () => void }) {
  const client = useQueryClient();
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const save = async () => {
    if (!name.trim() || saving) return;
    setSaving(true);
    setError(null);
    try {
      await createSavedSearch(name, description || undefined, filter);
    } catch (reason) {
      console.error("Failed to save search:", reason);
      setError(errorText(reason));
      setSaving(false);
      return;
    }
    onClose();
    void client.invalidateQueries({ queryKey: SAVED_SEARCHES_KEY });
  };

  return (
    <Dialog
      open
      onClose={onClose}
      closeButton
      title="Save Search"
      description="Save your current filter settings for quick access later."
      footer={
        <>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={!name.trim() || saving}>
            {saving ? "Saving..." : "Save"}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <div>
          <label htmlFor="saved-search-name" className="mb-1.5 block text-sm font-medium">
            Name
          </label>
          <input
            id="saved-search-name"
            className="input"
            placeholder="My saved search"
            autoFocus
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") void save();
            }}
          />
        </div>
        <div>
          <label htmlFor="saved-search-description" className="mb-1.5 block text-sm font-medium">
            Description
          </label>
          <textarea
            id="saved-search-description"
            className="input resize-none"
            rows={3}
            placeholder="Optional description..."
            value={description}
            onChange={(event) => setDescription(event.target.value)}
          />
        </div>
        {error && <ErrorLine text={error} />}
      </div>
    </Dialog>
  );
}

function ErrorLine({ text }: { text: string }) {
  return (
    <p role="alert" className="text-sm break-words text-red-600 dark:text-red-400">
      {text}
    </p>
  );
}

/** Mounted only while open, so every opening starts with empty fields. */
export function SaveSearchDialog({ open, filter, onClose }: { open: boolean; filter: LeadFilter; onClose: () => void }) {
  return open ? <SaveSearchForm filter={filter} onClose={onClose} /> : null;
}

/** The filter a saved search holds, or null when its text is not a JSON object. */
export function parseSavedFilter(search: SavedSearch): LeadFilter | null {
  try {
    const parsed: unknown = JSON.parse(search.filters_json);
    if (parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)) return parsed as LeadFilter;
    console.error("Failed to parse saved search", search.filters_json);
  } catch (error) {
    console.error("Failed to parse saved search", error);
  }
  return null;
}

export function SavedSearchesDialog({
  open,
  searches,
  onApply,
  onClose,
}: {
  open: boolean;
  searches: readonly SavedSearch[];
  onApply: (filter: LeadFilter) => void;
  onClose: () => void;
}) {
  const client = useQueryClient();
  const [error, setError] = useState<string | null>(null);

  const remove = async (searchId: string) => {
    setError(null);
    try {
      await deleteSavedSearch(searchId);
    } catch (reason) {
      console.error("Failed to delete saved search:", reason);
      setError(errorText(reason));
      return;
    }
    void client.invalidateQueries({ queryKey: SAVED_SEARCHES_KEY });
  };

  const apply = (search: SavedSearch) => {
    const filter = parseSavedFilter(search);
    if (filter) onApply(filter);
    else setError(`The saved search "${search.name}" cannot be read.`);
  };
  const close = () => {
    setError(null);
    onClose();
  };

  return (
    <Dialog open={open} onClose={close} closeButton title="Saved Searches">
      {error && (
        <div className="mb-3">
          <ErrorLine text={error} />
        </div>
      )}
      {searches.length === 0 ? (
        <p className="py-6 text-center text-sm text-muted-foreground">No saved searches yet.</p>
      ) : (
        <ul className="flex max-h-96 flex-col gap-2 overflow-y-auto">
          {searches.map((search) => (
            <li key={search.id} className="flex items-center gap-2 rounded-lg border border-border p-3">
              <div className="min-w-0 flex-1">
                <p className="truncate text-sm font-medium">{search.name}</p>
                {search.description && <p className="truncate text-xs text-muted-foreground">{search.description}</p>}
              </div>
              <Button variant="outline" className="px-3 py-1.5" onClick={() => apply(search)}>
                Apply
              </Button>
              <button
                type="button"
                aria-label={`Delete ${search.name}`}
                onClick={() => void remove(search.id)}
                className="rounded-md p-1.5 text-red-600 hover:bg-red-50 dark:hover:bg-red-950/40"
              >
                <X className="h-4 w-4" aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
