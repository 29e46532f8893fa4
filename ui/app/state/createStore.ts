import { useSyncExternalStore } from 'react';

export type StoreListener<T> = (state: T, previous: T) => void;
export type StoreUpdate<T> = Partial<T> | ((state: T) => Partial<T>);
export type SetState<T> = {
  (update: StoreUpdate<T>, replace?: false): void;
  (update: T | ((state: T) => T), replace: true): void;
};
export type GetState<T> = () => T;

export interface StoreApi<T> {
  setState: SetState<T>;
  getState: GetState<T>;
  getInitialState: () => T;
  subscribe: (listener: StoreListener<T>) => () => void;
}

/** A store is also a hook: `useSomeStore(selector)` redraws when the selected value changes. */
export type BoundStore<T> = StoreApi<T> & {
  <U = T>(selector?: (state: T) => U): U;
};

/**
 * Small observable record for the settings of one tool. The factory receives set and get and
 * returns the initial record, values and operations together.
 */
export function createStore<T extends object>(factory: (set: SetState<T>, get: GetState<T>) => T): BoundStore<T> {
  const listeners = new Set<StoreListener<T>>();
  let state: T;

  const setState = ((update: StoreUpdate<T> | T | ((s: T) => T), replace?: boolean) => {
    const next = typeof update === 'function' ? (update as (s: T) => Partial<T>)(state) : update;
    if (Object.is(next, state)) return;
    const previous = state;
    state = replace ? (next as T) : Object.assign({}, state, next);
    listeners.forEach((listener) => listener(state, previous));
  }) as SetState<T>;
  const getState = () => state;

  state = factory(setState, getState);
  const initialState = state;

  const api: StoreApi<T> = {
    setState,
    getState,
    getInitialState: () => initialState,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };

  function useBoundStore<U = T>(selector: (s: T) => U = (s) => s as unknown as U): U {
    return useSyncExternalStore(
      api.subscribe,
      () => selector(api.getState()),
      () => selector(api.getInitialState()),
    );
  }

  return Object.assign(useBoundStore, api);
}
