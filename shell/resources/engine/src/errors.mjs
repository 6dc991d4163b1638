/** A failure with the HTTP status and the message that the user reads. */
export class ApiFailure extends Error {
  constructor(status, message, headers = {}) {
    super(message);
    this.name = 'ApiFailure';
    this.status = status;
    this.headers = headers;
  }
}

export const badRequest = (message) => new ApiFailure(400, message);
export const notFound = (message) => new ApiFailure(404, message);
export const conflict = (message) => new ApiFailure(409, message);
export const busy = (message, retryAfterSeconds = 1) =>
  new ApiFailure(429, message, { 'Retry-After': String(retryAfterSeconds) });
