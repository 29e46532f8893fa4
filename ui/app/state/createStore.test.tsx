import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { createStore } from './createStore';

interface Counter {
  count: number;
  label: string;
  increment: () => void;
}

afterEach(cleanup);

const makeCounter = () =>
  createStore<Counter>((set, get) => ({
    count: 0,
    label: 'start',
    increment: () => set({ count: get().count + 1 }),
  }));

describe('createStore', () => {
  it('merges partial updates and function updates field by field', () => {
    const store = makeCounter();
    store.getState().increment();
    store.setState((state) => ({ count: state.count * 10 }));
    store.setState({ label: 'done' });
    expect(store.getState()).toMatchObject({ count: 10, label: 'done' });
    expect(typeof store.getState().increment).toBe('function');
  });

  it('replaces the record whole with the replace flag', () => {
    const store = createStore<{ a?: number; b?: number }>(() => ({ a: 1 }));
    store.setState({ b: 2 }, true);
    expect(store.getState()).toEqual({ b: 2 });
  });

  it('calls listeners with new and previous record, not when the record is returned unchanged', () => {
    const store = makeCounter();
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    const before = store.getState();
    store.setState({ count: 5 });
    expect(listener).toHaveBeenCalledWith(store.getState(), before);

    store.setState((state) => state);
    expect(listener).toHaveBeenCalledTimes(1);

    unsubscribe();
    store.setState({ count: 6 });
    expect(listener).toHaveBeenCalledTimes(1);
  });

  it('keeps the initial record', () => {
    const store = makeCounter();
    const initial = store.getState();
    store.setState({ count: 3 });
    expect(store.getInitialState()).toBe(initial);
    expect(store.getInitialState().count).toBe(0);
  });

  it('redraws a component only when its selected value changes', () => {
    const store = makeCounter();
    let renders = 0;
    function Count() {
      renders += 1;
      return <span>{store((state) => state.count)}</span>;
    }
    render(<Count />);
    expect(screen.getByText('0')).toBeTruthy();

    act(() => store.getState().increment());
    expect(screen.getByText('1')).toBeTruthy();
    const rendersAfterIncrement = renders;

    act(() => store.setState({ label: 'other' }));
    expect(renders).toBe(rendersAfterIncrement);
  });
});
