// The three addresses of a claimed lead's defendant: from the docket, from enrichment (with the
// contact details found) and as CASS validation left it.

import type { ReactNode } from "react";
import type { Lead } from "../../api/types";
import { Tooltip } from "../../components/Tooltip";
import { ContactLinks } from "../explorer/LeadDetailPanel";
import { AddressText, PanelCard, StateBadge } from "./PanelCard";
import { enrichedAddress, formatAddress } from "./address";

export interface LeadState {
  lead: Lead | null | undefined;
  enriched: boolean;
  validated: boolean;
  hasContactData: boolean;
  hasValidatedAddress: boolean;
}

export function leadState(lead: Lead | null | undefined, enriched: boolean, validated: boolean): LeadState {
  const hasContactData =
    enriched && Boolean(lead?.defendant_street || lead?.defendant_city || lead?.defendant_phone || lead?.defendant_email);
  const hasValidatedAddress =
    validated &&
    lead?.defendant_address_validated === true &&
    Boolean(lead.defendant_validated_street || lead.defendant_validated_city);
  return { lead, enriched, validated, hasContactData, hasValidatedAddress };
}

export function DocketAddressCard({ lead }: { lead: Lead | null | undefined }) {
  return (
    <PanelCard
      title={
        <>
          Docket Address <span className="font-normal text-muted-foreground">(from court records)</span>
        </>
      }
    >
      <AddressText
        text={formatAddress({
          city: lead?.defendant_docket_city,
          state: lead?.defendant_docket_state,
          zip: lead?.defendant_docket_zip,
        })}
      />
    </PanelCard>
  );
}

/** `action` follows the text while the lead is not enriched. */
export function EnrichedAddressCard({ state, action }: { state: LeadState; action?: ReactNode }) {
  const { lead, enriched, hasContactData } = state;
  const border = hasContactData
    ? "border-green-400 dark:border-green-700"
    : enriched
      ? "border-orange-400 dark:border-orange-700"
      : "border-dashed";
  const badge = hasContactData ? (
    <StateBadge look="green">Available</StateBadge>
  ) : enriched ? (
    <StateBadge look="orange">Not Found</StateBadge>
  ) : (
    <StateBadge look="muted">Not Enriched</StateBadge>
  );
  return (
    <PanelCard title="Enriched Address" aside={badge} className={border}>
      {hasContactData ? (
        <div className="space-y-1">
          <AddressText
            text={enrichedAddress({
              street: lead?.defendant_street,
              city: lead?.defendant_city,
              state: lead?.defendant_state,
              zip: lead?.defendant_zip,
            })}
          />
          <ContactLinks phone={lead?.defendant_phone} email={lead?.defendant_email} />
        </div>
      ) : enriched ? (
        <p className="text-sm text-muted-foreground">No address data found for this defendant.</p>
      ) : (
        <div className="space-y-2">
          <p className="text-sm text-muted-foreground">Full address and contact info not yet available.</p>
          {action}
        </div>
      )}
    </PanelCard>
  );
}

const CASS_TIP = "USPS CASS-Certified™ validation ensures addresses meet postal standards for maximum deliverability.";
const SUSPECT_TIP =
  "This address may have delivery issues. Common reasons include mismatched street suffix, ambiguous unit info, or inconsistent city/state data.";

/** `action` follows the text while the lead is not validated. */
export function ValidatedAddressCard({ state, action }: { state: LeadState; action?: ReactNode }) {
  const { lead, validated, hasValidatedAddress } = state;
  const status = lead?.defendant_address_deliverability_status;
  let border = "";
  let badge;
  if (hasValidatedAddress) {
    if (status === "suspect") {
      border = "border-yellow-400 dark:border-yellow-700";
      badge = (
        <Tooltip label={<span className="block max-w-64 whitespace-normal">{SUSPECT_TIP}</span>} side="top" className="inline-flex">
          <span aria-label={`Suspect: ${SUSPECT_TIP}`}>
            <StateBadge look="yellow">Suspect</StateBadge>
          </span>
        </Tooltip>
      );
    } else if (lead?.defendant_address_deliverable === true) {
      border = "border-green-400 dark:border-green-700";
      badge = <StateBadge look="green">Deliverable</StateBadge>;
    } else {
      border = "border-red-400 dark:border-red-700";
      badge = <StateBadge look="red">Undeliverable</StateBadge>;
    }
  } else if (validated) {
    badge = <StateBadge look="red">Validation Failed</StateBadge>;
  } else {
    badge = <StateBadge look="muted">Not Validated</StateBadge>;
  }

  return (
    <PanelCard
      title="Validated Address"
      className={border}
      aside={
        <>
          <Tooltip label={<span className="block max-w-64 whitespace-normal">{CASS_TIP}</span>} side="top" className="inline-flex">
            <span aria-label={`CASS-Certified™: ${CASS_TIP}`}>
              <StateBadge look="blue">CASS-Certified™</StateBadge>
            </span>
          </Tooltip>
          {badge}
        </>
      }
    >
      {hasValidatedAddress ? (
        <div className="space-y-2">
          <AddressText
            text={formatAddress({
              street: lead?.defendant_validated_street,
              city: lead?.defendant_validated_city,
              state: lead?.defendant_validated_state,
              zip: lead?.defendant_validated_zip,
              zip4: lead?.defendant_validated_zip4,
            })}
          />
          {status === "undeliverable" && (
            <p className="text-xs text-red-600 dark:text-red-400">
              ⚠️ This address cannot receive mail. Consider verifying the address before mailing.
            </p>
          )}
          {status === "suspect" && (
            <p className="text-xs text-yellow-700 dark:text-yellow-400">
              ⚠️ This address may have delivery issues. Verify the address format before mailing.
            </p>
          )}
        </div>
      ) : validated ? (
        <p className="text-sm text-muted-foreground">Address validation could not be completed.</p>
      ) : (
        <div className="space-y-2">
          <p className="text-sm text-muted-foreground">Verify this address is deliverable before mailing.</p>
          {action}
        </div>
      )}
    </PanelCard>
  );
}
