// A stand-in 2D context for tests (jsdom has no canvas): it records every
// drawing call with the style in force at that moment.

export interface PaintCall {
  readonly op: string;
  readonly args: readonly unknown[];
  readonly fillStyle: unknown;
  readonly strokeStyle: unknown;
  readonly lineWidth: unknown;
  readonly lineDash: readonly number[];
}

interface Style {
  fillStyle: unknown;
  strokeStyle: unknown;
  lineWidth: unknown;
  lineDash: number[];
}

export interface RecordingContext {
  readonly context: CanvasRenderingContext2D;
  readonly calls: PaintCall[];
  /** The calls of the latest paint, from its last clear. */
  lastFrame(): PaintCall[];
}

export function createRecordingContext(): RecordingContext {
  const calls: PaintCall[] = [];
  let style: Style = { fillStyle: '#000000', strokeStyle: '#000000', lineWidth: 1, lineDash: [] };
  const saved: Style[] = [];

  const methods: Record<string, (...args: unknown[]) => void> = {
    save: () => saved.push({ ...style, lineDash: [...style.lineDash] }),
    restore: () => {
      style = saved.pop() ?? style;
    },
    setLineDash: (dash) => {
      style.lineDash = [...(dash as number[])];
    },
  };

  const context = new Proxy({} as Record<string | symbol, unknown>, {
    get(_target, prop) {
      if (prop === 'fillStyle' || prop === 'strokeStyle' || prop === 'lineWidth') return style[prop];
      if (prop === 'getLineDash') return () => [...style.lineDash];
      return (...args: unknown[]) => {
        methods[prop as string]?.(...args);
        calls.push({ op: String(prop), args, ...style, lineDash: [...style.lineDash] });
      };
    },
    set(_target, prop, value) {
      if (prop === 'fillStyle' || prop === 'strokeStyle' || prop === 'lineWidth') style[prop] = value;
      return true;
    },
  }) as unknown as CanvasRenderingContext2D;

  return {
    context,
    calls,
    lastFrame: () => {
      const start = calls.map((call) => call.op).lastIndexOf('clearRect');
      return calls.slice(Math.max(0, start));
    },
  };
}
