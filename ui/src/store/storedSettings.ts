// The store's values kept in local storage. Storage that cannot be read or written never stops
// the interface: reads fall back to the defaults and failures only warn on the console.

import type { EnrichmentProvider, LeadFilter } from "../api/types";
import { DEFAULT_FILTER } from "./defaultFilter";

export const FILTER_KEY = "zizivido-filter";
export const ENRICHMENT_PROVIDER_KEY = "zizivido-enrichment-provider";

export function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/** The stored filter laid over `DEFAULT_FILTER` field by field, else `DEFAULT_FILTER`. */
export function loadFilter(): LeadFilter {
  try {
    const stored = localStorage.getItem(FILTER_KEY);
    if (stored === null) return DEFAULT_FILTER;
    const parsed: unknown = JSON.parse(stored);
    return isRecord(parsed) ? { ...DEFAULT_FILTER, ...parsed } : DEFAULT_FILTER;
  } catch (error) {
    console.warn("Failed to load filter from localStorage:", error);
    return DEFAULT_FILTER;
  }
}

export function saveFilter(filter: LeadFilter): void {
  try {
    localStorage.setItem(FILTER_KEY, JSON.stringify(filter));
  } catch (error) {
    console.warn("Failed to save filter to localStorage:", error);
  }
}

export function loadEnrichmentProvider(): EnrichmentProvider {
  try {
    const stored = localStorage.getItem(ENRICHMENT_PROVIDER_KEY);
    return stored === "peopledata" || stored === "whitepages" ? stored : "whitepages";
  } catch (error) {
    console.warn("Failed to load enrichment provider from localStorage:", error);
    return "whitepages";
  }
}

export function saveEnrichmentProvider(provider: EnrichmentProvider): void {
  try {
    localStorage.setItem(ENRICHMENT_PROVIDER_KEY, provider);
  } catch (error) {
    console.warn("Failed to save enrichment provider to localStorage:", error);
  }
}
