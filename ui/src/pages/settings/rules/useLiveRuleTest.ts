// The live tester's runs: one `test_export_rule` when the dialog opens and after every change of
// a value the test reads. Runs are not cancelled; each answer replaces the shown result.

import { useEffect, useState } from "react";
import { errorText } from "../../../api/bridge";
import { testExportRule } from "../../../api/commands";
import type { RuleTestResult } from "../../../api/types";
import { ruleFromForm, testedKey, type RuleForm } from "./ruleForm";

export function useLiveRuleTest(form: RuleForm, sample: Record<string, string>) {
  const [result, setResult] = useState<RuleTestResult | null>(null);
  const [running, setRunning] = useState(0);
  const key = testedKey(form, sample);

  // The test reads the whole form as it stands, but only the tested values start one.
  useEffect(() => {
    setRunning((n) => n + 1);
    testExportRule({ rule: ruleFromForm(form), sample_lead: sample })
      .then(setResult, (error: unknown) => setResult({ matched: false, output_value: "", explanation: `Test Error: ${errorText(error)}` }))
      .finally(() => setRunning((n) => n - 1));
  }, [key]);

  return { result, testing: running > 0 };
}
