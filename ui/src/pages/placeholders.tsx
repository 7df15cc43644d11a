// The pages whose own code comes later. Each is replaced by its real page as that is built.

import { PagePlaceholder } from "./PagePlaceholder";

export const AnalyticsPage = () => <PagePlaceholder title="Analytics" />;
export const SettingsPage = () => <PagePlaceholder title="Settings" />;
export const DeveloperConsolePage = () => <PagePlaceholder title="Developer Console" />;
