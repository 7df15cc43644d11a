// Scripts that read the pages the screen tests work in, shared by them: each returns null
// while what it reads is not shown or still loading.
#pragma once

#include <string>

#include "window/window_host.hpp"

namespace window_test {

// The open dialog: its title, the spinner line, the first bar, the tiles and the whole text.
inline const std::string kOpenDialog = R"(
const d = document.querySelector("[role=dialog][aria-modal=true]");
if (!d) return null;
const text = (e) => e?.textContent.trim() ?? null;
const bar = d.querySelector("[role=progressbar]");
return {
  title: text(d.querySelector("h2")),
  status: text(d.querySelector("[role=status]")),
  bar: bar ? { label: bar.getAttribute("aria-label"), now: Number(bar.getAttribute("aria-valuenow")), max: Number(bar.getAttribute("aria-valuemax")) } : null,
  timeLeft: text(d.querySelector("[data-testid=time-left]")),
  tiles: Object.fromEntries([...d.querySelectorAll("dd")].map((dd) => [text(dd.previousElementSibling), text(dd)])),
  text: d.innerText,
};)";

// The number of lead rows of the Lead Explorer once its results are loaded.
inline const std::string kExplorerRows = R"(
const rows = [...document.querySelectorAll("section[aria-label=Leads] tbody tr")];
if (rows.length === 0 || rows.some((r) => r.getAttribute("aria-busy") === "true")) return null;
return rows.filter((r) => r.querySelector("[role=checkbox]")).length;)";

// The open dialog's button whose text starts with `starts_with`.
inline std::string dialog_button(const std::string& starts_with) {
  return "[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim().startsWith(" +
         quoted(starts_with) + "))";
}

// The input of the open dialog's label that holds `label`.
inline std::string dialog_check(const std::string& label) {
  return "[...document.querySelectorAll('[role=dialog] label')].find((l) => l.textContent.includes(" + quoted(label) +
         "))?.querySelector('input')";
}

// The start of a script that reads the Claimed Leads page once loaded; it returns null before.
// It has `page`, its `rows`, `text` (an element's trimmed text), `dockets` (each row's docket,
// read from its selection box's label) and `count` (the count line).
inline const std::string kClaimedPageStart = R"(
const page = document.querySelector("section[aria-label='Claimed leads']");
if (!page) return null;
const rows = [...page.querySelectorAll("tbody tr")];
if (rows.some((r) => r.getAttribute("aria-busy") === "true")) return null;
const text = (e) => e?.textContent.trim() ?? null;
const dockets = rows.map((r) => r.querySelector("[role=checkbox]")?.getAttribute("aria-label")?.replace(/^Select /, "") ?? null)
  .filter((d) => d !== null);
const count = text([...page.querySelectorAll("span")].find((s) => / claimed leads?$/.test(s.textContent)));
)";

// The "Select page" box of the Claimed Leads table.
inline const std::string kClaimedSelectPage =
    "document.querySelector(\"section[aria-label='Claimed leads'] [role=checkbox][aria-label='Select page']\")";

}  // namespace window_test
