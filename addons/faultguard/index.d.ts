/** The crash-report module exports nothing on this platform. */
declare const faultguard: Record<string, never>;
export = faultguard;
