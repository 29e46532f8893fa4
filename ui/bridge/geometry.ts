/** Sizes and positions are marked with their unit; the host converts logical ones by the scale. */
export class LogicalSize {
  readonly logical = true;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
}

export class PhysicalSize {
  readonly logical = false;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
}

export class LogicalPosition {
  readonly logical = true;
  constructor(
    readonly x: number,
    readonly y: number,
  ) {}
}

export class PhysicalPosition {
  readonly logical = false;
  constructor(
    readonly x: number,
    readonly y: number,
  ) {}
}
