// The pages whose own code comes later. Each is replaced by its real page as that is built.

import { PagePlaceholder } from "./PagePlaceholder";

export const CloudStoragePage = () => <PagePlaceholder title="Cloud Storage" />;
export const LetterGeneratorPage = () => <PagePlaceholder title="AI Letters" />;
