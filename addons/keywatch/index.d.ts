/** Modifier groups a hotkey requires; absent flags count as false. */
export interface HotkeyModifiers {
  shift?: boolean;
  ctrl?: boolean;
  alt?: boolean;
  /** The Command (Super) keys. */
  meta?: boolean;
}

export interface Hotkey {
  /** A key name such as "KeyA", "F5", "ArrowUp" or "MediaPlayPause". */
  key: string;
  /** Required; the modifiers that must be held (at least these). */
  modifiers: HotkeyModifiers;
  /** Fire when the key goes down or when it goes up. */
  eventType: 'registerKeydown' | 'registerKeyup';
  /**
   * Called with no arguments on the script thread each time the hotkey fires.
   * An exception it throws is an uncaught exception of that thread.
   */
  callback: () => void;
}

/**
 * Starts the global keyboard hook; hotkeys fire only while it runs. There is
 * one hook per process, shared by every thread that loaded the addon.
 */
export function startHook(): undefined;
/** Stops the hook (for every thread); registered hotkeys stay registered. */
export function stopHook(): undefined;
/**
 * Registers a hotkey. Key names resolve once the hook has been started.
 * Returns false (and prints a line) for an unknown key name (the modifier
 * names "Control", "Command", "CommandOrControl", "Alt" and "Shift" count as
 * unknown: modifiers go in `modifiers`) or event type.
 */
export function registerCallback(hotkey: Hotkey): boolean;
/**
 * Removes every key-down hotkey on the key or, if there is none, every
 * key-up hotkey on it. Returns undefined, or false (and prints a line) for
 * an unknown key.
 */
export function unregisterCallback(hotkey: Pick<Hotkey, 'key'>): undefined | false;
/** Removes every hotkey registered from this script environment (thread). */
export function unregisterAllCallbacks(): undefined;
