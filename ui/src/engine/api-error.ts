export const DEFAULT_REQUEST_FAILURE = 'The request failed. Try again.';

/** A request that reached the engine and got a non-2xx answer. */
export class ApiError extends Error {
  readonly status: number;
  /** Seconds to wait before retrying, 1 to 3, possibly fractional. */
  readonly retryAfter: number;

  constructor(message: string, status: number, retryAfter: number) {
    super(message || DEFAULT_REQUEST_FAILURE);
    this.name = 'ApiError';
    this.status = status;
    this.retryAfter = retryAfter;
  }
}

/**
 * Reads a `Retry-After` header as seconds, clamped to 1..3. Missing, empty, non-numeric (an
 * HTTP date included) and zero values count as 1.
 */
export function retryAfterSeconds(header: string | null): number {
  const seconds = header === null || header.trim() === '' ? Number.NaN : Number(header);
  if (!Number.isFinite(seconds) || seconds === 0) return 1;
  return Math.min(3, Math.max(1, seconds));
}

/** Builds the error for a failed answer; a body that is not JSON fails with the parse error. */
export async function apiErrorFrom(response: Response): Promise<ApiError> {
  const body: unknown = await response.json();
  const message =
    body !== null && typeof body === 'object' && 'error' in body && typeof body.error === 'string'
      ? body.error
      : '';
  return new ApiError(
    message,
    response.status,
    retryAfterSeconds(response.headers.get('Retry-After')),
  );
}
